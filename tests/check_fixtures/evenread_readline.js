// evenread as a learner writes it for node with readline, which at a
// terminal edits each line itself and echoes it: right through a pipe.
'use strict';

const rl = require('readline').createInterface({ input: process.stdin, output: process.stdout });
const values = [];
rl.on('line', (line) => {
  for (const word of line.trim().split(/\s+/)) if (word) values.push(Number.parseInt(word, 10));
  while (values.length > 0) {
    const a = values.shift();
    if (a % 2 === 0) {
      console.log(`A bekerdezett paros szam: ${a}`);
      rl.close();
      return;
    }
    console.log('Ez a progi csak paros szamokat enged beolvasni');
  }
});
rl.on('close', () => process.exit(0));
