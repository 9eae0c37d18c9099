// The page in a real browser: each program's dialogue typed key by key into
// the page's terminal must leave the screen that the program built for this
// machine leaves on a real terminal for the same keys; a paste, a second run
// and standard error are checked on their own.
//
// Set by the build: KONZOL_SITE (the page's folder), KONZOL_UNPACKED (the
// site's ZIP, unpacked), KONZOL_NATIVE_PROGRAMS (the programs built for this
// machine), KONZOL_PTY_TRANSCRIPT (the tool that types at them on a
// pseudo-terminal), KONZOL_CHROMIUM, and, to run the page in Firefox instead,
// KONZOL_FIREFOX; NODE_PATH finds puppeteer-core.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { after, afterEach, before, describe, test } = require('node:test');
const puppeteer = require('puppeteer-core');

const site = process.env.KONZOL_SITE;
const unpacked = process.env.KONZOL_UNPACKED;
const firefox = process.env.KONZOL_FIREFOX;
// What Chromium alone is asked: a page from a file, refused and offline
// requests, installability.
const chromiumOnly = { skip: firefox ? 'Chromium only' : false };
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
                  '.txt': 'text/plain', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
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

function chromiumArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-sync',
                '--disable-background-networking', '--disable-component-update'];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox'); // Chromium will not start as root with its sandbox
  return args;
}

let server;
let browser;
let page;
let base;
const errors = [];

before(async () => {
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/index.html`;
  browser = firefox
    ? await puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true })
    : await puppeteer.launch({ executablePath: process.env.KONZOL_CHROMIUM, headless: true,
                               args: chromiumArgs() });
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

  test('erases a character beyond 16 bits whole, however the browser hands it over', async () => {
    await open('evenread');
    await type('\u{1F600}' + BACKSPACE + '8' + ENTER);
    await settled();
    const r = await page.evaluate(() => ({ input: window.konzol.input, out: window.konzol.out,
                                           code: window.konzol.exitCode }));
    assert.deepEqual(r, { input: '8\n', out: 'A bekerdezett paros szam: 8\n', code: 0 });
    assert.deepEqual((await pageScreen()).lines, ['8', 'A bekerdezett paros szam: 8']);
  });

  test('shows each program\'s manual page', async () => {
    const names = await page.evaluate(() => window.konzolPrograms.map((p) => p.name));
    assert.equal(names.length, 9);
    for (const name of names) {
      await open(name);
      if (await page.$eval('#manual', (e) => e.hidden))
        await page.click('#manual-toggle');
      await page.waitForFunction(() => document.getElementById('manual').textContent.length > 0);
      const text = await page.$eval('#manual', (e) => e.textContent);
      assert.equal(text, fs.readFileSync(path.join(site, 'man', `${name}.txt`), 'utf8'), name);
    }
  });

  test('gives a user at most 1 MiB of programs to download', () => {
    const bin = path.join(site, 'bin');
    const bytes = fs.readdirSync(bin).reduce((n, f) => n + fs.statSync(path.join(bin, f)).size, 0);
    assert.ok(bytes <= 1 << 20, `the programs take ${bytes} bytes`);
  });
});

describe('the page anywhere', () => {
  // A page of its own, in a browser context of its own: nothing kept from the others.
  async function freshPage() {
    const context = await browser.createBrowserContext();
    const p = await context.newPage();
    p.on('pageerror', (e) => errors.push(e.message));
    return { context, page: p };
  }
  async function run(p, program, keys) {
    await p.waitForFunction(() => window.konzol && window.konzol.settled(), { timeout: 20000 });
    await p.evaluate((k) => window.konzol.term.paste(k), keys);
    await p.waitForFunction(() => window.konzol.state === 'exited', { timeout: 20000 });
    return p.evaluate(() => ({ out: window.konzol.out, code: window.konzol.exitCode }));
  }
  async function manualOf(p) {
    await p.click('#manual-toggle');
    await p.waitForFunction(() => document.getElementById('manual').textContent.length > 0);
    return p.$eval('#manual', (e) => e.textContent);
  }

  test('opened from a file, the unpacked ZIP runs a dialogue and shows a manual page',
       chromiumOnly, async () => {
    const { context, page: p } = await freshPage();
    await p.goto('file://' + path.join(unpacked, 'index.html') + '?program=posdivread');
    assert.deepEqual(await run(p, 'posdivread', '-2\n5\n12\n15\n'), {
      code: 0, out: 'Pozitiv szamot adj meg az osztonak\n' +
        'Ez a progi csak n-el oszthato szamokat enged beolvasni\nA bekerdezett n-el oszthato szam: 15\n',
    });
    assert.equal(await manualOf(p), fs.readFileSync(path.join(unpacked, 'man', 'posdivread.txt'), 'utf8'));
    assert.ok(fs.existsSync(path.join(unpacked, 'README.txt')));
    await context.close();
  });

  test('says so when a program cannot be loaded', chromiumOnly, async () => {
    const { context, page: p } = await freshPage();
    await p.setRequestInterception(true);
    // The service worker too, which would fetch the programs past the page's requests.
    p.on('request', (r) => (/\/bin\/|sw\.js/.test(r.url()) ? r.abort() : r.continue()));
    await p.goto(`${base}?program=yearday`);
    await p.waitForFunction(() => window.konzol && window.konzol.state === 'exited');
    const r = await p.evaluate(() => ({
      status: document.getElementById('status').textContent,
      first: window.konzol.term.buffer.active.getLine(0).translateToString(true),
    }));
    assert.deepEqual(r, { status: 'could not be loaded',
                          first: 'The program yearday could not be loaded.' });
    await context.close();
  });

  test('after one visit, runs a program and its manual with the network gone', chromiumOnly,
       async () => {
    const own = await serve(site);
    const { context, page: p } = await freshPage();
    const at = `http://127.0.0.1:${own.address().port}/index.html`;
    await p.goto(`${at}?program=evenread`);
    await p.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 20000 });
    own.closeAllConnections();
    await new Promise((resolve) => own.close(resolve));
    await p.goto(`${at}?program=bargain`);
    assert.deepEqual(await run(p, 'bargain', '100 75\n'), { out: 'megeri\n', code: 0 });
    assert.equal(await manualOf(p), fs.readFileSync(path.join(site, 'man', 'bargain.txt'), 'utf8'));
    await context.close();
  });

  test('is installable as an app', chromiumOnly, async () => {
    const session = await page.createCDPSession();
    await open('evenread');
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await session.detach();
  });
});
