// A run's input under node: what the program's reads get for the keys typed,
// on a screen that only records what it is told.
//
// KONZOL_RUN names web/run.js.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');
const { Run } = require(process.env.KONZOL_RUN);

const ENTER = '\r';
const CTRL_D = '\x04';
const CTRL_C = '\x03';
const STYLES = { typed: '', error: '', plain: '' };

function started() {
  const told = { changed: 0, ended: 0, shown: '' };
  const screen = {
    columns: 80,
    show: (data, drawn) => {
      told.shown += typeof data === 'string' ? data : Buffer.from(data).toString('latin1');
      drawn?.();
    },
    cursor: () => ({ x: 0, before: '' }),
    said: () => {},
    changed: () => told.changed++,
    ended: () => told.ended++,
  };
  const run = new Run('test', screen, STYLES);
  run.state = 'running';
  return { run, told };
}

// The program's read of up to `size` bytes: what it got, as text, or
// 'waiting' while it waits.
function read(run, size = 4096) {
  const into = new Uint8Array(size);
  let got = 'waiting';
  run.read(into, (n) => (got = Buffer.from(into.subarray(0, n)).toString()));
  return () => got;
}

describe('the reads of a run', () => {
  test('a read waits for Enter, then gets the line whole', () => {
    const { run } = started();
    const got = read(run);
    run.key('12');
    assert.equal(got(), 'waiting');
    assert.equal(run.state, 'reading');
    run.key(ENTER);
    assert.deepEqual([got(), run.state, run.input], ['12\n', 'running', '12\n']);
  });

  test('lines typed before the read are read together, up to an end of input', () => {
    const { run } = started();
    run.key('1\r2\r' + CTRL_D + '3\r');
    const reads = [read(run)(), read(run)(), read(run)(), read(run)()];
    assert.deepEqual(reads, ['1\n2\n', '', '3\n', 'waiting']);
    assert.equal(run.lines, 4);
  });

  test('a read smaller than the line takes it in order, in pieces', () => {
    const { run } = started();
    run.key('abcdefg' + ENTER);
    assert.deepEqual([read(run, 3)(), read(run, 3)(), read(run, 3)()], ['abc', 'def', 'g\n']);
  });

  test('characters beyond one byte reach the program as UTF-8', () => {
    const { run } = started();
    run.key('árvíztűrő 🎉' + ENTER);
    assert.equal(read(run)(), 'árvíztűrő 🎉\n');
  });

  test('a paste of many lines is read line after line, none lost or doubled', () => {
    const { run } = started();
    const lines = Array.from({ length: 50000 }, (_, k) => String(k));
    run.key(lines.join(ENTER) + ENTER);
    let all = '';
    for (let got = read(run, 1000)(); got !== 'waiting'; got = read(run, 1000)()) all += got;
    assert.equal(all, lines.join('\n') + '\n');
  });

  test('Ctrl-C ends the run with 130; what it writes after is refused', () => {
    const { run, told } = started();
    const got = read(run);
    run.key('5' + CTRL_C);
    assert.deepEqual([run.state, run.exitCode, told.ended, got()], ['exited', 130, 1, 'waiting']);
    assert.equal(run.write(1, new TextEncoder().encode('late')), false);
  });
});

describe('what a run writes', () => {
  test('standard output and standard error are kept apart, and a line after starts there', () => {
    const { run, told } = started();
    run.write(1, new TextEncoder().encode('szam: '));
    run.write(2, new TextEncoder().encode('hiba\n'));
    assert.deepEqual([run.out, run.err, told.shown], ['szam: ', 'hiba\n', 'szam: hiba\n']);
    assert.equal(run.atLineStart, true);
  });
});
