// Run as a command, `node evenread.js < answers`, the program starts at once on
// the process's descriptors, its WebAssembly taken from inside the script.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) {
  konzolProgram();
}
