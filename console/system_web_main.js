// Starts main once the runtime is up, and ends the program when main returns.
// After a read has waited, main's return reaches no caller of the glue's own
// (the wasm was rewound from JavaScript), so the exit that flushes the output
// and reports the status is made here, whichever way main ended.
function konzolRun() {
  try {
    var status = Module['_main'](0, 0);
    if (Asyncify.currData) Asyncify.whenDone().then(konzolExit, konzolEnded);
    else konzolExit(status);
  } catch (e) {
    konzolEnded(e);
  }
}

function konzolExit(status) {
  try {
    exit(status);
  } catch (e) {
    konzolEnded(e);
  }
}

// exit and _Exit end by throwing ExitStatus, once Module.onExit has been told.
function konzolEnded(e) {
  if (!(e instanceof ExitStatus)) throw e;
}

addOnPostRun(konzolRun);
