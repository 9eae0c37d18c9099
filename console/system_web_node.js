// Run as a command, `node evenread.js < answers`, the program starts at once on
// the process's descriptors, its WebAssembly read from the .wasm beside the
// script (node has a fetch of its own, which takes no file's name).
if (typeof module === 'object' && typeof require === 'function' && require.main === module) {
  konzolProgram({ wasmBinary: require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm')) });
}
