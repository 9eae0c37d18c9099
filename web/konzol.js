// The page: one of the nine programs at a time on a terminal that behaves as
// a console in cooked mode. What is typed is echoed and edited here, and a
// line goes to the program when Enter (or Ctrl-D) hands it over; the program
// sleeps in its read until then. window.konzol is the page's face for tests.
'use strict';

(function () {
  const programs = window.konzolPrograms;
  const encoder = new TextEncoder();

  const term = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true, // the programs end their lines with LF alone
    cursorBlink: true,
    scrollback: 100000,
    fontFamily: 'monospace',
  });
  term.open(document.getElementById('terminal'));

  // The terminal draws asynchronously: the page has settled only once every
  // write has been drawn.
  let drawing = 0;
  function show(data, drawn) {
    drawing++;
    term.write(data, () => {
      drawing--;
      drawn?.();
    });
  }

  const isHighHalf = (c) => c >= '\ud800' && c <= '\udbff';
  const isLowHalf = (c) => c >= '\udc00' && c <= '\udfff';

  // Bytes as a string of char codes 0 to 255, in pieces small enough to spread.
  function byteString(bytes) {
    let s = '';
    for (let at = 0; at < bytes.length; at += 8192)
      s += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
    return s;
  }

  // One run of one program: its input as the line discipline hands it over,
  // its output, and how it ended.
  class Run {
    constructor(name) {
      this.name = name;
      this.state = 'running';
      this.exitCode = null;
      this.out = '';
      this.err = '';
      this.lines = 0;
      this.firstDrawn = null; // when the first output was on the screen
      this.typed = [];   // the line being edited, a character an entry
      this.queue = [];   // handed over: byte arrays, and null for an end of input
      this.head = 0;     // the first of them not yet read
      this.input = '';   // all that was handed over, as text
      this.waiting = null;
    }

    // Keys and pastes, as the terminal hands them: CR is Enter, DEL Backspace.
    key(data) {
      if (this.state === 'exited')
        return;
      let echo = '';
      for (const c of data) {
        if (c === '\r' || c === '\n') {
          echo += '\r\n';
          this.handOver('\n');
        } else if (c === '\x7f' || c === '\b') {
          if (this.typed.length > 0) {
            this.typed.pop();
            echo += '\b \b';
          }
        } else if (c === '\x15') {
          echo += '\b \b'.repeat(this.typed.length);
          this.typed = [];
        } else if (c === '\x04') {
          this.handOver('');
        } else if (c === '\x03') {
          show(echo + '^C');
          this.end(130); // as a shell reports a program stopped by Ctrl-C
          return;
        } else if (c >= ' ' || c === '\t') {
          // A browser may hand over a character beyond 16 bits in its two
          // halves; they are kept as one, so that Backspace erases it whole.
          const last = this.typed.length - 1;
          if (isLowHalf(c) && last >= 0 && this.typed[last].length === 1 &&
              isHighHalf(this.typed[last]))
            this.typed[last] += c;
          else
            this.typed.push(c);
          echo += c;
        }
        // Other control characters and escape sequences (arrow keys) do nothing.
      }
      if (echo)
        show(echo);
      this.deliver();
    }

    // The line typed so far with its end: a newline, or nothing for Ctrl-D,
    // which at the start of a line is the end of input.
    handOver(end) {
      const text = this.typed.join('') + end;
      this.typed = [];
      this.lines++;
      this.input += text;
      this.queue.push(text ? encoder.encode(text) : null);
    }

    // Whether something handed over is still to be read.
    pending() {
      return this.head < this.queue.length;
    }

    // The queue is read by its head, not shifted: a paste of many lines costs
    // the same for each line however many there are.
    take() {
      this.queue[this.head++] = undefined;
      if (this.head === this.queue.length) {
        this.queue = [];
        this.head = 0;
      }
    }

    // The program's read: filled at once when input is there, else later.
    read(into, done) {
      this.waiting = { into, done };
      this.deliver();
      if (this.waiting)
        this.state = 'reading';
    }

    deliver() {
      if (!this.waiting || !this.pending())
        return;
      const { into, done } = this.waiting;
      let got = 0;
      if (this.queue[this.head] === null) {
        this.take();
      } else {
        // Lines handed over together are read together, up to the end of input.
        while (this.pending() && this.queue[this.head] !== null && got < into.length) {
          const chunk = this.queue[this.head];
          const n = Math.min(chunk.length, into.length - got);
          into.set(chunk.subarray(0, n), got);
          got += n;
          if (n < chunk.length)
            this.queue[this.head] = chunk.subarray(n);
          else
            this.take();
        }
      }
      this.waiting = null;
      this.state = 'running';
      done(got);
    }

    write(stream, bytes) {
      if (this.state === 'exited')
        return false;
      const text = byteString(bytes);
      if (stream === 1) {
        this.out += text;
        show(bytes.slice(), () => { this.firstDrawn ??= performance.now(); });
      } else {
        this.err += text;
        show('\x1b[31m');
        show(bytes.slice());
        show('\x1b[0m');
      }
      return true;
    }

    end(code) {
      if (this.state === 'exited')
        return;
      this.state = 'exited';
      this.exitCode = code;
      this.waiting = null;
      ended(this);
    }
  }

  // Programs and manual pages come as classic scripts, each with its
  // WebAssembly inside: a page opened from a file may load those, where a
  // fetch of a file is refused.
  function load(src, take) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = () => resolve(take());
      script.onerror = () => reject(new Error('cannot load ' + src));
      document.head.appendChild(script);
    });
  }

  const factories = {};
  function factory(name) {
    if (factories[name])
      return Promise.resolve(factories[name]);
    return load('bin/' + name + '.js', () => (factories[name] = window.konzolProgram));
  }

  window.konzolManuals = {};
  function manualOf(name) {
    if (name in window.konzolManuals)
      return Promise.resolve(window.konzolManuals[name]);
    return load('man/' + name + '.js', () => window.konzolManuals[name]);
  }

  // Said on the terminal, where the dialogue would be.
  function cannotRun(run, name) {
    show('\x1b[1mThe program ' + name + ' could not be loaded.\x1b[0m\r\n' +
         'The page may be offline and not kept for offline use yet, its files may\r\n' +
         'be blocked or incomplete, or it may have been opened from a file of an\r\n' +
         'older build. Reload it, or open it from a web server.\r\n');
    run.end(127);
    statusLine.textContent = 'could not be loaded';
  }

  const statusLine = document.getElementById('status');
  const nameLine = document.getElementById('name');
  const again = document.getElementById('again');
  const manual = document.getElementById('manual');
  const manualToggle = document.getElementById('manual-toggle');
  const nav = document.getElementById('programs');

  let current = null;

  function ended(run) {
    if (run !== current)
      return;
    statusLine.textContent = 'ended with exit status ' + run.exitCode;
    again.hidden = false;
  }

  function start(name) {
    if (current)
      current.end(current.exitCode ?? 130);
    const run = new Run(name);
    current = run;
    term.reset();
    statusLine.textContent = 'running';
    again.hidden = true;
    nameLine.textContent = name;
    for (const b of nav.querySelectorAll('button'))
      b.setAttribute('aria-current', String(b.dataset.program === name));
    const url = new URL(location.href);
    url.searchParams.set('program', name);
    history.replaceState(null, '', url);
    if (!manual.hidden)
      showManual(name);
    term.focus();
    factory(name).then((make) => {
      if (run !== current)
        return undefined;
      return make({
        konzolRead: (into, done) => run.read(into, done),
        konzolWrite: (stream, bytes) => run.write(stream, bytes),
        onExit: (code) => run.end(code),
        onAbort: () => run.end(134),
      });
    }).catch(() => {
      if (run === current && run.state !== 'exited')
        cannotRun(run, name);
    });
  }

  function showManual(name) {
    manual.textContent = '';
    manualOf(name).then((text) => {
      if (typeof text !== 'string')
        throw new Error('no text');
      manual.textContent = text;
    }).catch(() => {
      manual.textContent = 'The manual page of ' + name + ' could not be loaded: the page may be ' +
        'offline and not kept for offline use yet, or its files incomplete.';
    });
  }

  for (const p of programs) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.program = p.name;
    const title = document.createElement('b');
    title.textContent = p.name;
    const what = document.createElement('span');
    what.textContent = p.description;
    b.append(title, what);
    b.addEventListener('click', () => start(p.name));
    nav.appendChild(b);
  }
  again.addEventListener('click', () => start(current.name));
  manualToggle.addEventListener('click', () => {
    manual.hidden = !manual.hidden;
    manualToggle.setAttribute('aria-expanded', String(!manual.hidden));
    if (!manual.hidden)
      showManual(current.name);
    term.focus();
  });
  term.onData((data) => current && current.key(data));

  window.konzol = {
    term,
    get state() { return current ? current.state : 'exited'; },
    get lines() { return current ? current.lines : 0; },
    get exitCode() { return current ? current.exitCode : null; },
    get out() { return current ? current.out : ''; },
    get err() { return current ? current.err : ''; },
    get input() { return current ? current.input : ''; },
    get firstDrawn() { return current ? current.firstDrawn : null; },
    // The program has ended, or waits for a line with nothing typed left
    // unread, and the terminal has drawn all it was given.
    settled() {
      return drawing === 0 && current !== null &&
        (current.state === 'exited' || (current.state === 'reading' && !current.pending()));
    },
    run: start,
  };

  // Kept for offline use where the browser lets a page keep itself: over
  // HTTPS, or from this machine.
  if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
    navigator.serviceWorker.register('sw.js').catch(() => {});

  const asked = new URLSearchParams(location.search).get('program');
  start(programs.some((p) => p.name === asked) ? asked : programs[0].name);
})();
