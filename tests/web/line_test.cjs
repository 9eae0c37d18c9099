// The page's line discipline under node, drawing on xterm.js's headless
// terminal: the lines it hands over for the keys typed, and the screen its
// echo leaves, however the line wraps.
//
// NODE_PATH finds @xterm/headless; KONZOL_LINE names web/line.js.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');
const { Terminal } = require('@xterm/headless');
const { LineDiscipline, cellBefore, promptOf } = require(process.env.KONZOL_LINE);

const ENTER = '\r';
const BACKSPACE = '\x7f';
const LEFT = '\x1b[D';
const RIGHT = '\x1b[C';
const UP = '\x1b[A';
const DOWN = '\x1b[B';
const HOME = '\x1b[H';
const END = '\x1b[F';
const DELETE = '\x1b[3~';
const CTRL_U = '\x15';
const CTRL_D = '\x04';
const CTRL_C = '\x03';

function draw(term, data) {
  return new Promise((resolve) => term.write(data, resolve));
}

// The typed text in a colour of its own, as the page draws it.
const STYLE = { typed: '\x1b[36m', plain: '\x1b[0m' };

function screenOf(term) {
  const b = term.buffer.active;
  const lines = [];
  // A Tab is drawn as blanks where a terminal leaves its cells empty: the
  // same to the eye, the same here.
  for (let y = 0; y < b.length; y++)
    lines.push(b.getLine(y).translateToString(true).replace(/ +$/, ''));
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return { lines, cursor: [b.cursorX, b.baseY + b.cursorY] };
}

// The line starts where the output left the cursor, as the page starts it.
function startLine(term, line) {
  const b = term.buffer.active;
  line.startAt(b.cursorX, cellBefore(b));
}

// A new width, as the page takes it: the prompt and the line off the
// screen, the terminal resized, both drawn again.
async function resize(term, line, columns) {
  const { erase, redraw } = line.resize(columns, promptOf(term.buffer.active, line));
  await draw(term, erase);
  term.resize(columns, term.rows);
  await draw(term, redraw);
}

// A prompt, then each step's keys fed and drawn as the page does; a step
// { columns } gives the terminal that width.
async function type(columns, prompt, steps) {
  const term = new Terminal({ cols: columns, rows: 6, scrollback: 100, allowProposedApi: true });
  const line = new LineDiscipline(columns, STYLE);
  await draw(term, prompt);
  startLine(term, line);
  const handed = [];
  let interrupted = false;
  for (const keys of steps) {
    if (keys.columns) {
      await resize(term, line, keys.columns);
      continue;
    }
    const fed = line.feed(keys, (text) => handed.push(text));
    await draw(term, fed.echo);
    interrupted ||= fed.interrupted;
  }
  return { handed, interrupted, line, term, screen: screenOf(term) };
}

describe('what the keys hand over', () => {
  const cases = [
    { shows: 'Enter hands over the line with its newline', keys: ['12', ENTER], handed: ['12\n'] },
    {
      shows: 'Left and typing insert in the line',
      keys: ['abc', LEFT, LEFT, 'X', ENTER],
      handed: ['aXbc\n'],
    },
    {
      shows: 'Enter hands over the whole line from any place in it',
      keys: ['abc', HOME, ENTER],
      handed: ['abc\n'],
    },
    {
      shows: 'Home and End reach the ends',
      keys: ['bc', HOME, 'a', END, 'd', ENTER],
      handed: ['abcd\n'],
    },
    {
      shows: 'the other Home and End keys too',
      keys: ['bc', '\x1b[1~a\x1b[4~d', '\x1bOHx', '\x1bOFy', ENTER],
      handed: ['xabcdy\n'],
    },
    {
      shows: 'Delete takes the character under the cursor',
      keys: ['abc', HOME, DELETE, ENTER],
      handed: ['bc\n'],
    },
    { shows: 'Delete at the end does nothing', keys: ['ab', DELETE, ENTER], handed: ['ab\n'] },
    {
      shows: 'Backspace takes the one before it',
      keys: ['abc', LEFT, BACKSPACE, ENTER],
      handed: ['ac\n'],
    },
    {
      shows: 'Backspace at the start does nothing',
      keys: ['ab', HOME, BACKSPACE, ENTER],
      handed: ['ab\n'],
    },
    { shows: 'Right stops at the end', keys: ['a', RIGHT, RIGHT, 'b', ENTER], handed: ['ab\n'] },
    { shows: 'Ctrl-U clears the line', keys: ['abc', LEFT, CTRL_U, '9', ENTER], handed: ['9\n'] },
    {
      shows: 'Ctrl-D hands over the line without an end',
      keys: ['5', CTRL_D, ' 6', ENTER],
      handed: ['5', ' 6\n'],
    },
    { shows: 'Ctrl-D on an empty line is the end of input', keys: [CTRL_D], handed: [''] },
    {
      shows: 'Up brings back the lines typed, Down returns to the one being typed',
      keys: ['1', ENTER, '2', ENTER, 'x', UP, UP, UP, DOWN, ENTER, UP, UP, ENTER, DOWN, DOWN],
      handed: ['1\n', '2\n', '2\n', '1\n'],
    },
    {
      shows: 'the line being typed comes back after the history',
      keys: ['7', ENTER, 'ab', UP, DOWN, 'c', ENTER],
      handed: ['7\n', 'abc\n'],
    },
    { shows: 'Up with no history does nothing', keys: ['x', UP, ENTER], handed: ['x\n'] },
    {
      shows: 'Esc, the function keys, Insert and Page Up/Down type nothing',
      keys: [
        '5',
        '\x1b',
        '\x1bOP',
        '\x1b[15~',
        '\x1b[2~',
        '\x1b[5~',
        '\x1b[6~',
        '\x1b[24~',
        '6',
        ENTER,
      ],
      handed: ['56\n'],
    },
    {
      shows: 'a lone Esc does not eat the key after it',
      keys: ['\x1b7', '\x1b', '8', ENTER],
      handed: ['8\n'],
    },
    { shows: 'Ctrl-Left is a Left', keys: ['ab', '\x1b[1;5D', 'X', ENTER], handed: ['aXb\n'] },
    {
      shows: 'other control characters type nothing',
      keys: ['a\x01\x02\x05\x0b\x0cb', ENTER],
      handed: ['ab\n'],
    },
    {
      shows: 'a paste of several lines hands over each',
      keys: ['1\r2\n3\r'],
      handed: ['1\n', '2\n', '3\n'],
    },
    {
      shows: 'two halves of one character stay one for Backspace',
      keys: ['\ud83d', '\ude00', BACKSPACE, 'z', ENTER],
      handed: ['z\n'],
    },
    {
      shows: 'a first half that ends a paste waits for its second',
      keys: ['a\ud83e', '\udd14b', ENTER],
      handed: ['a\ud83e\udd14b\n'],
    },
    {
      shows: 'a half without its other types nothing',
      keys: ['a\ud83e', 'b\udd14c', ENTER],
      handed: ['abc\n'],
    },
    {
      shows: 'Left steps over a letter with its mark',
      keys: ['e\u0301', LEFT, 'x', ENTER],
      handed: ['xe\u0301\n'],
    },
    {
      shows: 'Backspace and Delete take a letter with its mark',
      keys: ['ae\u0301be\u0301', BACKSPACE, LEFT, LEFT, DELETE, ENTER],
      handed: ['ab\n'],
    },
  ];
  for (const c of cases) {
    test(c.shows, async () => {
      const { handed } = await type(80, '> ', c.keys);
      assert.deepEqual(handed, c.handed);
    });
  }

  test('Ctrl-C interrupts and draws ^C at the end of the line', async () => {
    const r = await type(80, '> ', ['ab', LEFT, CTRL_C + 'cd']);
    assert.equal(r.interrupted, true);
    assert.deepEqual(r.handed, []);
    assert.deepEqual(r.screen.lines, ['> ab^C']);
  });
});

describe('what the echo leaves on the screen', () => {
  const cases = [
    {
      shows: 'an insert redraws the rest of the line',
      columns: 80,
      prompt: '> ',
      keys: ['abc', LEFT, LEFT, 'X'],
      lines: ['> aXbc'],
      cursor: [4, 0],
    },
    {
      shows: 'a Backspace in the middle closes the gap',
      columns: 80,
      prompt: '> ',
      keys: ['abcd', LEFT, BACKSPACE],
      lines: ['> abd'],
      cursor: [4, 0],
    },
    {
      shows: 'Backspace over a Tab erases what the Tab drew',
      columns: 80,
      prompt: 'x',
      keys: ['\tz', BACKSPACE, BACKSPACE, 'y'],
      lines: ['xy'],
      cursor: [2, 0],
    },
    {
      shows: 'a Tab draws blanks to the next tab stop',
      columns: 80,
      prompt: 'abc',
      keys: ['\t|'],
      lines: ['abc     |'],
      cursor: [9, 0],
    },
    {
      shows: 'Left across a wrapped row goes up a row',
      columns: 10,
      prompt: '>>',
      keys: ['abcdefghij', LEFT, LEFT, LEFT, 'X'],
      lines: ['>>abcdefgX', 'hij'],
      cursor: [0, 1],
    },
    {
      shows: 'Home on a line of three rows goes back to its start',
      columns: 10,
      prompt: '> ',
      keys: ['0123456789abcdefghij', HOME, '#'],
      lines: ['> #0123456', '789abcdefg', 'hij'],
      cursor: [3, 0],
    },
    {
      shows: 'End after the last column stands where the next character goes',
      columns: 10,
      prompt: '> ',
      keys: ['01234567', HOME, END, 'x'],
      lines: ['> 01234567', 'x'],
      cursor: [1, 1],
    },
    {
      shows: 'a wide character that does not fit moves to the next row',
      columns: 10,
      prompt: '> ',
      keys: ['1234567中', HOME, DELETE],
      lines: ['> 234567中'],
      cursor: [2, 0],
    },
    {
      shows: 'a row freed by a narrower character takes the wide one back',
      columns: 10,
      prompt: '> ',
      keys: ['1234567中z', HOME, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, BACKSPACE],
      lines: ['> 123456中', 'z'],
      cursor: [8, 0],
    },
    {
      shows: 'Up replaces a longer line with a shorter one',
      columns: 10,
      prompt: '> ',
      keys: ['1', ENTER, 'abcdefghijkl', UP],
      lines: ['> 1', '1'],
      cursor: [1, 1],
    },
  ];
  for (const c of cases) {
    test(c.shows, async () => {
      const { screen } = await type(
        c.columns,
        c.prompt,
        c.keys.map((k) => k),
      );
      assert.deepEqual(screen, { lines: c.lines, cursor: c.cursor });
    });
  }
});

// The screen after the keys is what a fresh terminal shows for the prompt and
// the line, with the cursor before the character it stands before.
describe('the screen is as a terminal draws the prompt and the line', () => {
  const fresh = async (columns, text) => {
    const t = new Terminal({ cols: columns, rows: 6, scrollback: 100, allowProposedApi: true });
    await draw(t, text);
    return screenOf(t);
  };
  const cases = [
    {
      shows: 'narrowed while a line is typed, neither the prompt nor the output above is lost',
      columns: 20,
      prompt: 'kimenet\r\nszo: ',
      keys: ['abcdefghijklmno', { columns: 8 }, HOME, 'X'],
    },
    {
      shows: 'narrowed below the prompt, the prompt wraps as the line does',
      columns: 40,
      prompt: 'adja meg hany elemu: ',
      keys: ['12345', LEFT, LEFT, { columns: 6 }, 'X'],
    },
    {
      shows: 'widened, the wrapped line takes the new rows',
      columns: 8,
      prompt: 'szo: ',
      keys: ['abcdefghijklmno', { columns: 20 }, END, 'Y'],
    },
    {
      shows: 'resized twice with wide characters and the cursor inside',
      columns: 12,
      prompt: '> ',
      keys: ['中文中文中文', LEFT, LEFT, { columns: 5 }, { columns: 9 }, 'z'],
    },
    {
      shows: 'a Tab at the end of a row stops on its last column',
      columns: 80,
      prompt: 'p'.repeat(75),
      keys: ['\t', 'a'],
    },
    {
      shows: 'a Tab after a row filled by the prompt leaves the wrap to the next character',
      columns: 10,
      prompt: 'p'.repeat(10),
      keys: ['\tb', LEFT, '\t'],
    },
    {
      shows: 'halves of a character typed before another near a row end stay one',
      columns: 6,
      prompt: 'p'.repeat(10),
      keys: ['\ud83c\udf89', HOME, '\ud83e', '\udd14'],
    },
    {
      shows: 'a mark typed first, then Ctrl-U, leaves the prompt bare',
      columns: 20,
      prompt: 'szo: ',
      keys: ['\u0301', CTRL_U],
    },
    {
      shows: 'a mark typed first goes on the prompt, and Backspace takes it off',
      columns: 20,
      prompt: 'szo:x',
      keys: ['\u0301', BACKSPACE, 'a'],
    },
    {
      shows: 'a mark typed after a letter goes on it',
      columns: 20,
      prompt: 'szo: ',
      keys: ['e', '\u0301', 'f'],
    },
  ];
  for (const c of cases) {
    test(c.shows, async () => {
      // After each step, not only the last.
      for (let n = 1; n <= c.keys.length; n++) {
        const { screen, line } = await type(c.columns, c.prompt, c.keys.slice(0, n));
        const columns = line.columns;
        const whole = await fresh(columns, c.prompt + line.text);
        assert.deepEqual(screen.lines, whole.lines, `after step ${n}`);
        const next = line.chars[line.cursor];
        const upTo = await fresh(columns, c.prompt + line.chars.slice(0, line.cursor).join(''));
        const wraps = next !== undefined && upTo.cursor[0] + (next === '中' ? 2 : 1) > columns;
        assert.deepEqual(
          screen.cursor,
          wraps ? [0, upTo.cursor[1] + 1] : next === undefined ? whole.cursor : upTo.cursor,
          `the cursor after step ${n}`,
        );
      }
    });
  }
});

// Any edit, on a narrow terminal after a prompt of any length, leaves what a
// fresh terminal shows for the same prompt and line, with the cursor where
// the character it stands before is drawn.
describe('the echo always draws the line as it is', () => {
  const keys = [
    'a',
    'b',
    'c',
    '中',
    'e\u0301',
    '\t',
    '\ud83c\udf89',
    '\ud83e',
    '\udd14',
    LEFT,
    LEFT,
    RIGHT,
    HOME,
    END,
    BACKSPACE,
    DELETE,
    UP,
    DOWN,
    CTRL_U,
    ENTER,
  ];
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor((seed / 2147483648) * n);
  };
  const fresh = async (columns, text) => {
    const t = new Terminal({ cols: columns, rows: 40, allowProposedApi: true });
    await draw(t, text);
    return t;
  };
  for (let round = 0; round < 60; round++) {
    const columns = 4 + random(9);
    const prompt = 'p'.repeat(random(columns + 1));
    const steps = Array.from({ length: 30 }, () => keys[random(keys.length)]);
    test(`${columns} columns, a prompt of ${prompt.length}: ${JSON.stringify(steps)}`, async () => {
      const term = await fresh(columns, prompt);
      const line = new LineDiscipline(columns, STYLE);
      startLine(term, line);
      let before = '';
      for (const [n, key] of steps.entries()) {
        const fed = line.feed(key, (text) => (before += prompt + text + '\r'));
        await draw(term, fed.echo);
        if (key === ENTER) {
          await draw(term, prompt);
          startLine(term, line);
        }
        const shown = screenOf(term);
        const whole = screenOf(await fresh(columns, before + prompt + line.text));
        assert.deepEqual(shown.lines, whole.lines, `after step ${n}`);
        // The cursor stands on the next character's cell, or where the line ends.
        const next = line.chars[line.cursor];
        if (next === undefined) {
          // A prompt that fills its row leaves the cursor after the row's end
          // until a character is typed; a line edited away there starts on
          // the next row.
          const [x, y] = whole.cursor;
          const erased = line.empty && x === columns && shown.cursor[1] === y + 1;
          assert.deepEqual(
            shown.cursor,
            erased ? [0, y + 1] : whole.cursor,
            `the cursor after step ${n}`,
          );
        } else {
          const upTo = before + prompt + line.chars.slice(0, line.cursor).join('');
          const at = screenOf(await fresh(columns, upTo));
          // A Tab never wraps: before one after a row's end, the cursor
          // stands on the last column, as a terminal shows a pending wrap.
          const wraps = next !== '\t' && at.cursor[0] + (next === '中' ? 2 : 1) > columns;
          const expected = wraps
            ? [0, at.cursor[1] + 1]
            : [Math.min(at.cursor[0], columns - 1), at.cursor[1]];
          assert.deepEqual(shown.cursor, expected, `the cursor after step ${n}`);
        }
      }
    });
  }
});
