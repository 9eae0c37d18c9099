// The page in a real browser: each program's dialogue typed key by key into
// the page's terminal must leave the screen that the program built for this
// machine leaves on a real terminal for the same keys; a paste, a second run
// and standard error are checked on their own.
//
// Set by the build: KONZOL_SITE (the page's folder), KONZOL_NATIVE_PROGRAMS
// (the programs built for this machine), KONZOL_PTY_TRANSCRIPT (the tool that
// types at them on a pseudo-terminal), KONZOL_CHROMIUM; NODE_PATH finds
// puppeteer-core.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { after, afterEach, before, describe, test } = require('node:test');
const puppeteer = require('puppeteer-core');

const site = process.env.KONZOL_SITE;
const native = process.env.KONZOL_NATIVE_PROGRAMS;
const transcriptTool = process.env.KONZOL_PTY_TRANSCRIPT;

// Keys as the terminal sends them: CR for Enter, DEL for Backspace.
const ENTER = '\r';
const BACKSPACE = '\x7f';
const CTRL_U = '\x15';
const CTRL_D = '\x04';
const CTRL_C = '\x03';
const controls = { [CTRL_U]: 'u', [CTRL_D]: 'd', [CTRL_C]: 'c' };

// A static server of the page's folder, as any plain file server would be.
function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
                  '.wasm': 'application/wasm', '.txt': 'text/plain' };
  const server = http.createServer((req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server;
let browser;
let page;
let base;
const errors = [];

before(async () => {
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/index.html`;
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-sync',
                '--disable-background-networking', '--disable-component-update'];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox'); // Chromium will not start as root with its sandbox
  browser = await puppeteer.launch({ executablePath: process.env.KONZOL_CHROMIUM, headless: true,
                                     args });
  page = await browser.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
});

afterEach(() => {
  assert.deepEqual(errors.splice(0), [], 'the page threw');
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function settled() {
  await page.waitForFunction(() => window.konzol && window.konzol.settled(), { timeout: 20000 });
}

async function open(program) {
  await page.goto(`${base}?program=${program}`);
  await settled();
}

// Types the keys one at a time, as a person would.
async function type(keys) {
  for (const c of keys) {
    if (c === ENTER) {
      await page.keyboard.press('Enter');
    } else if (c === BACKSPACE) {
      await page.keyboard.press('Backspace');
    } else if (controls[c]) {
      await page.keyboard.down('Control');
      await page.keyboard.press(controls[c]);
      await page.keyboard.up('Control');
    } else {
      await page.keyboard.type(c);
    }
  }
}

// What a terminal shows: its lines without the blank ones at the end, and the cursor.
function screenOf(term) {
  const b = term.buffer.active;
  const lines = [];
  for (let y = 0; y < b.length; y++)
    lines.push(b.getLine(y).translateToString(true));
  while (lines.length > 0 && lines[lines.length - 1] === '')
    lines.pop();
  return { lines, cursor: [b.cursorX, b.baseY + b.cursorY] };
}

async function pageScreen() {
  return page.evaluate(`(${screenOf})(window.konzol.term)`);
}

// The same keys typed at the program built for this machine, on a real
// terminal, drawn by a terminal of the same kind as the page's.
async function nativeScreen(program, steps) {
  const shown = execFileSync(transcriptTool, [path.join(native, program), ...steps]);
  return page.evaluate(async (bytes, screenSource) => {
    const screen = eval(`(${screenSource})`);
    const host = document.createElement('div');
    document.body.appendChild(host);
    const t = new Terminal({ cols: 80, rows: 24, scrollback: 100000 });
    t.open(host);
    await new Promise((resolve) => t.write(new Uint8Array(bytes), resolve));
    const s = screen(t);
    t.dispose();
    host.remove();
    return s;
  }, [...shown], screenOf.toString());
}

describe('a dialogue typed key by key shows what a terminal shows', () => {
  const cases = [
    { program: 'evenread', shows: 'a refused value, then one accepted',
      steps: ['7' + ENTER, '-3' + ENTER, '12' + ENTER] },
    { program: 'tripleread', shows: 'a bad token and a Backspace',
      steps: ['abc' + ENTER, '44' + BACKSPACE + ENTER, '9' + ENTER] },
    { program: 'posdivread', shows: 'two values on one line',
      steps: ['0' + ENTER, '5 12' + ENTER, '15' + ENTER] },
    { program: 'divread', shows: 'Ctrl-U clears what was typed',
      steps: ['123' + CTRL_U + '4' + ENTER, '6' + ENTER, '8' + ENTER] },
    { program: 'backlist', shows: 'Ctrl-D in mid-line hands the value over',
      steps: ['2' + ENTER, '10' + CTRL_D, ' 20' + ENTER] },
    { program: 'bargain', shows: 'values out of bounds dropped without a word',
      steps: ['-3' + ENTER, '250' + ENTER, '150' + ENTER, '75' + ENTER] },
    { program: 'yearday', shows: 'a day out of its month',
      steps: ['2008' + ENTER, '2' + ENTER, '29' + ENTER, '1' + ENTER] },
    { program: 'charhits', shows: 'the count with no end-of-line',
      steps: ['3' + ENTER, 'apple' + ENTER, 'pear' + ENTER, 'plum' + ENTER, 'a' + ENTER] },
    { program: 'wordlines', shows: 'a doubled blank', steps: ['one  two' + ENTER] },
    { program: 'evenread', shows: 'Ctrl-D at the start of a line ends the input',
      steps: ['3' + ENTER, CTRL_D] },
    { program: 'wordlines', shows: 'Ctrl-D at the start of a line gives an empty line',
      steps: [CTRL_D] },
    { program: 'yearday', shows: 'Ctrl-C stops the program', steps: ['2008' + ENTER, '1' + CTRL_C] },
    { program: 'charhits', shows: 'Backspace at the start of a line does nothing',
      steps: [BACKSPACE + '1' + ENTER, 'x' + BACKSPACE + 'y' + ENTER, 'y' + ENTER] },
  ];
  for (const c of cases) {
    test(`${c.program}: ${c.shows}`, async () => {
      await open(c.program);
      for (const step of c.steps) {
        await type(step);
        await settled();
      }
      assert.deepEqual(await pageScreen(), await nativeScreen(c.program, c.steps));
    });
  }
});

describe('the page', () => {
  test('reports the end: the exit status, and standard error set apart', async () => {
    await open('evenread');
    await type('3' + ENTER + CTRL_D);
    await settled();
    const r = await page.evaluate(() => {
      const k = window.konzol;
      const b = k.term.buffer.active;
      const y = b.baseY + b.cursorY - 1;
      return { state: k.state, exitCode: k.exitCode, out: k.out, err: k.err, lines: k.lines,
               errorLine: b.getLine(y).translateToString(true),
               errorColour: b.getLine(y).getCell(0).getFgColor(),
               outColour: b.getLine(0).getCell(0).getFgColor(),
               status: document.getElementById('status').textContent };
    });
    assert.deepEqual(r, {
      state: 'exited', exitCode: 1, out: 'Ez a progi csak paros szamokat enged beolvasni\n',
      err: 'hiba: varatlanul veget ert a bemenet\n', lines: 2,
      errorLine: 'hiba: varatlanul veget ert a bemenet', errorColour: 1, outColour: -1,
      status: 'ended with exit status 1',
    });
  });

  test('runs a program again afresh', async () => {
    await open('divread');
    await type('4' + ENTER + '8' + ENTER);
    await settled();
    assert.equal(await page.evaluate(() => window.konzol.exitCode), 0);
    await page.evaluate(() => window.konzol.run('tripleread'));
    await settled();
    await type('1' + ENTER);
    await settled();
    const r = await page.evaluate(() => ({ state: window.konzol.state, out: window.konzol.out,
                                           lines: window.konzol.lines }));
    assert.deepEqual(r, { state: 'reading', lines: 1,
                          out: 'Ez a progi csak harommal oszthato szamokat enged beolvasni\n' });
    assert.deepEqual((await pageScreen()).lines,
                     ['1', 'Ez a progi csak harommal oszthato szamokat enged beolvasni']);
  });

  test('takes a paste of 20,000 lines into backlist', async () => {
    const values = Array.from({ length: 20000 }, (_, k) => String((k * 7919) % 100003 - 50000));
    const input = ['20000', ...values].join('\n') + '\n';
    await open('backlist');
    await page.evaluate((text) => window.konzol.term.paste(text), input);
    await settled();
    const r = await page.evaluate(() => ({ state: window.konzol.state, code: window.konzol.exitCode,
                                           out: window.konzol.out, lines: window.konzol.lines }));
    const expected = execFileSync(path.join(native, 'backlist'), { input }).toString('latin1');
    assert.equal(r.state, 'exited');
    assert.equal(r.code, 0);
    assert.equal(r.lines, 20001);
    assert.equal(r.out, expected);
  });

  test('shows each program\'s manual page', async () => {
    await open('yearday');
    await page.click('#manual-toggle');
    await page.waitForFunction(() => document.getElementById('manual').textContent.length > 0);
    const text = await page.$eval('#manual', (e) => e.textContent);
    assert.equal(text, fs.readFileSync(path.join(site, 'man', 'yearday.txt'), 'utf8'));
  });
});
