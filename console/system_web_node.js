// Run as a command, `node evenread.js < answers`, the program starts at once on
// the process's descriptors. Node's fetch takes no file path, so the .wasm
// beside the script is handed over as bytes.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) {
  konzolProgram({
    wasmBinary: require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm')),
  });
}
