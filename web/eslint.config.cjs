// The lint of the project's JavaScript: ESLint's recommended rules, with the
// globals each kind of file runs among. The Emscripten library files are in
// the ES5 that Emscripten's own tools of this release read.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    files: ['web/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, Terminal: 'readonly', FitAddon: 'readonly' },
    },
  },
  {
    files: ['web/line.js', 'web/run.js'],
    languageOptions: { globals: { module: 'writable', require: 'readonly' } },
  },
  {
    files: ['web/*.cjs', 'tests/web/*.cjs', 'bench/*.cjs'],
    languageOptions: { sourceType: 'commonjs', globals: { ...globals.node } },
  },
  {
    // Their functions that puppeteer runs in the page see the page's globals.
    files: ['tests/web/*.cjs', 'bench/*.cjs'],
    languageOptions: { globals: { ...globals.browser, Terminal: 'readonly' } },
  },
  {
    files: ['console/system_web*.js'],
    languageOptions: {
      ecmaVersion: 5,
      sourceType: 'script',
      globals: {
        ...globals.node,
        // ES5 knows no typed arrays; the browsers and node that run the
        // programs do.
        Atomics: 'readonly',
        Int32Array: 'readonly',
        SharedArrayBuffer: 'readonly',
        // Emscripten's, and the module's own names.
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        Module: 'writable',
        Asyncify: 'readonly',
        HEAPU8: 'readonly',
        ExitStatus: 'readonly',
        addOnPostRun: 'readonly',
        exit: 'readonly',
        konzolNode: 'readonly',
        konzolProgram: 'readonly',
      },
    },
  },
];
