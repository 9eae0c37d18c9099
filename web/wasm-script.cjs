// Writes a module's WebAssembly as a script that the page loads with <script>
// when it is opened from a file, which may not fetch the .wasm beside it:
//   node wasm-script.cjs NAME IN.wasm OUT.js
'use strict';

const fs = require('node:fs');

const [name, wasm, out] = process.argv.slice(2);
const base64 = fs.readFileSync(wasm).toString('base64');
fs.writeFileSync(
  out,
  `(window.konzolWasm = window.konzolWasm || {})[${JSON.stringify(name)}] = '${base64}';\n`,
);
