// The page in a real browser: each program's dialogue typed key by key into
// the page's terminal must leave the screen that the program built for this
// machine leaves on a real terminal for the same keys; a paste, a second run
// and standard error are checked on their own, and so is the page on every
// screen, keyboard and reader, in both its languages.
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
const os = require('node:os');
const path = require('node:path');
const { after, afterEach, before, describe, test } = require('node:test');
const puppeteer = require('puppeteer-core');
const { launch, seriousByAxe, serve } = require('./browser.cjs');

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
const DESKTOP = { width: 1280, height: 800 };

let server;
let browser;
let page;
let base;
const errors = [];

before(async () => {
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/index.html`;
  browser = await launch({ firefox });
  page = await browser.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport(DESKTOP);
});

afterEach(() => {
  assert.deepEqual(errors.splice(0), [], 'the page threw');
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page in a context of its own: no cache, no service worker, no stored settings.
async function freshPage() {
  const context = await browser.createBrowserContext();
  const p = await context.newPage();
  p.on('pageerror', (e) => errors.push(e.message));
  return { context, page: p };
}

// The program waits or has ended, all is drawn, and the status, which the
// page sets once a frame, says so.
async function settled() {
  await page.waitForFunction(() => window.konzol && window.konzol.settled(), { timeout: 20000 });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

async function open(program, query = '') {
  await page.goto(`${base}?program=${program}${query}`);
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

// What a terminal shows: its lines without the blanks at their ends or the
// blank lines at the end, and the cursor.
function screenOf(term) {
  const b = term.buffer.active;
  const lines = [];
  for (let y = 0; y < b.length; y++)
    lines.push(b.getLine(y).translateToString(true).replace(/ +$/, ''));
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return { lines, cursor: [b.cursorX, b.baseY + b.cursorY] };
}

async function pageScreen() {
  return page.evaluate(`(${screenOf})(window.konzol.term)`);
}

// The note the page writes on the terminal when a program has ended.
async function endedNote() {
  return page.evaluate(() => window.konzolTexts.en.endedNote(window.konzol.exitCode));
}

// The same keys typed at the program built for this machine, on a real
// terminal, drawn by a terminal of the same kind and size as the page's.
async function nativeScreen(program, steps) {
  return drawnScreen(execFileSync(transcriptTool, [path.join(native, program), ...steps]));
}

// What a fresh terminal of the page's size shows for these bytes.
async function drawnScreen(shown) {
  return page.evaluate(
    async (bytes, screenSource) => {
      const screen = eval(`(${screenSource})`);
      // Out of the page's flow, so that no scroll bar comes and narrows the page's terminal.
      const host = document.createElement('div');
      host.style.position = 'fixed';
      host.style.visibility = 'hidden';
      document.body.appendChild(host);
      const { cols, rows } = window.konzol.term;
      const t = new Terminal({ cols, rows, scrollback: 100000 });
      t.open(host);
      await new Promise((resolve) => t.write(new Uint8Array(bytes), resolve));
      const s = screen(t);
      t.dispose();
      host.remove();
      return s;
    },
    [...shown],
    screenOf.toString(),
  );
}

describe('a dialogue typed key by key shows what a terminal shows', () => {
  const cases = [
    {
      program: 'evenread',
      shows: 'a refused value, then one accepted',
      steps: ['7' + ENTER, '-3' + ENTER, '12' + ENTER],
    },
    {
      program: 'tripleread',
      shows: 'a bad token and a Backspace',
      steps: ['abc' + ENTER, '44' + BACKSPACE + ENTER, '9' + ENTER],
    },
    {
      program: 'posdivread',
      shows: 'two values on one line',
      steps: ['0' + ENTER, '5 12' + ENTER, '15' + ENTER],
    },
    {
      program: 'divread',
      shows: 'Ctrl-U clears what was typed',
      steps: ['123' + CTRL_U + '4' + ENTER, '6' + ENTER, '8' + ENTER],
    },
    {
      program: 'backlist',
      shows: 'Ctrl-D in mid-line hands the value over',
      steps: ['2' + ENTER, '10' + CTRL_D, ' 20' + ENTER],
    },
    {
      program: 'bargain',
      shows: 'values out of bounds dropped without a word',
      steps: ['-3' + ENTER, '250' + ENTER, '150' + ENTER, '75' + ENTER],
    },
    {
      program: 'yearday',
      shows: 'a day out of its month',
      steps: ['2008' + ENTER, '2' + ENTER, '29' + ENTER, '1' + ENTER],
    },
    {
      program: 'charhits',
      shows: 'the count with no end-of-line',
      steps: ['3' + ENTER, 'apple' + ENTER, 'pear' + ENTER, 'plum' + ENTER, 'a' + ENTER],
    },
    { program: 'wordlines', shows: 'a doubled blank', steps: ['one  two' + ENTER] },
    {
      program: 'evenread',
      shows: 'Ctrl-D at the start of a line ends the input',
      steps: ['3' + ENTER, CTRL_D],
    },
    {
      program: 'wordlines',
      shows: 'Ctrl-D at the start of a line gives an empty line',
      steps: [CTRL_D],
    },
    {
      program: 'yearday',
      shows: 'Ctrl-C stops the program',
      steps: ['2008' + ENTER, '1' + CTRL_C],
    },
    {
      program: 'charhits',
      shows: 'Backspace at the start of a line does nothing',
      steps: [BACKSPACE + '1' + ENTER, 'x' + BACKSPACE + 'y' + ENTER, 'y' + ENTER],
    },
  ];
  for (const c of cases) {
    test(`${c.program}: ${c.shows}`, async () => {
      await open(c.program);
      for (const step of c.steps) {
        await type(step);
        await settled();
      }
      const expected = await nativeScreen(c.program, c.steps);
      const shown = await pageScreen();
      if ((await page.evaluate(() => window.konzol.state)) === 'exited') {
        // Below the dialogue the page's note, then the cursor hidden.
        expected.lines.push(await endedNote());
        delete expected.cursor;
        delete shown.cursor;
      }
      assert.deepEqual(shown, expected);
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
      const y = b.baseY + b.cursorY - 2; // above the page's note
      return {
        state: k.state,
        exitCode: k.exitCode,
        out: k.out,
        err: k.err,
        lines: k.lines,
        errorLine: b.getLine(y).translateToString(true),
        errorColour: b.getLine(y).getCell(0).getFgColor(),
        typedColour: b.getLine(0).getCell(0).getFgColor(),
        outColour: b.getLine(1).getCell(0).getFgColor(),
        status: document.getElementById('status').textContent,
      };
    });
    assert.deepEqual(r, {
      state: 'exited',
      exitCode: 1,
      out: 'Ez a progi csak paros szamokat enged beolvasni\n',
      err: 'hiba: varatlanul veget ert a bemenet\n',
      lines: 2,
      errorLine: 'hiba: varatlanul veget ert a bemenet',
      errorColour: 1,
      typedColour: 6,
      outColour: -1,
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
    const r = await page.evaluate(() => ({
      state: window.konzol.state,
      out: window.konzol.out,
      lines: window.konzol.lines,
    }));
    assert.deepEqual(r, {
      state: 'reading',
      lines: 1,
      out: 'Ez a progi csak harommal oszthato szamokat enged beolvasni\n',
    });
    assert.deepEqual((await pageScreen()).lines, [
      '1',
      'Ez a progi csak harommal oszthato szamokat enged beolvasni',
    ]);
  });

  test('takes a paste of 20,000 lines into backlist', async () => {
    const values = Array.from({ length: 20000 }, (_, k) => String(((k * 7919) % 100003) - 50000));
    const input = ['20000', ...values].join('\n') + '\n';
    await open('backlist');
    await page.evaluate((text) => window.konzol.term.paste(text), input);
    await settled();
    const r = await page.evaluate(() => ({
      state: window.konzol.state,
      code: window.konzol.exitCode,
      out: window.konzol.out,
      lines: window.konzol.lines,
    }));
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
    const r = await page.evaluate(() => ({
      input: window.konzol.input,
      out: window.konzol.out,
      code: window.konzol.exitCode,
    }));
    assert.deepEqual(r, { input: '8\n', out: 'A bekerdezett paros szam: 8\n', code: 0 });
    assert.deepEqual((await pageScreen()).lines, [
      '8',
      'A bekerdezett paros szam: 8',
      await endedNote(),
    ]);
  });

  test("shows each program's manual page", async () => {
    const names = await page.evaluate(() => window.konzolPrograms.map((p) => p.name));
    assert.deepEqual(names, process.env.KONZOL_PROGRAMS.split(','));
    for (const name of names) {
      await open(name);
      if (await page.$eval('#manual-box', (e) => e.hidden)) await page.click('#manual-toggle');
      await page.waitForFunction(() => document.getElementById('manual').textContent.length > 0);
      const text = await page.$eval('#manual', (e) => e.textContent);
      assert.equal(text, fs.readFileSync(path.join(site, 'man', `${name}.txt`), 'utf8'), name);
    }
  });

  test('gives a user at most 1 MiB of programs to download', () => {
    // Over http(s) a program is its .js and its .wasm; the .wasm as a script is a file's.
    const bin = path.join(site, 'bin');
    const bytes = fs
      .readdirSync(bin)
      .filter((f) => !f.endsWith('.wasm.js'))
      .reduce((n, f) => n + fs.statSync(path.join(bin, f)).size, 0);
    assert.ok(bytes <= 1 << 20, `the programs take ${bytes} bytes`);
  });
});

describe('the page anywhere', () => {
  // A page of its own, in a browser context of its own: nothing kept from the others.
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

  test(
    'opened from a file, the unpacked ZIP runs a dialogue and shows a manual page',
    chromiumOnly,
    async () => {
      const { context, page: p } = await freshPage();
      await p.goto('file://' + path.join(unpacked, 'index.html') + '?program=posdivread');
      assert.deepEqual(await run(p, 'posdivread', '-2\n5\n12\n15\n'), {
        code: 0,
        out:
          'Pozitiv szamot adj meg az osztonak\n' +
          'Ez a progi csak n-el oszthato szamokat enged beolvasni\nA bekerdezett n-el oszthato szam: 15\n',
      });
      assert.equal(
        await manualOf(p),
        fs.readFileSync(path.join(unpacked, 'man', 'posdivread.txt'), 'utf8'),
      );
      assert.ok(fs.existsSync(path.join(unpacked, 'README.txt')));
      await context.close();
    },
  );

  // What the browser is refused, and how: no answer, or a server's 404.
  const refused = {
    'its script': [/\/bin\/|sw\.js/, (r) => r.abort()],
    'its WebAssembly alone': [/\.wasm$|sw\.js/, (r) => r.abort()],
    'its WebAssembly not found': [/\.wasm$|sw\.js/, (r) => r.respond({ status: 404 })],
  };
  for (const [what, [pattern, refuse]] of Object.entries(refused)) {
    test(`says so when a program cannot be loaded: ${what}`, chromiumOnly, async () => {
      const { context, page: p } = await freshPage();
      await p.setRequestInterception(true);
      // The service worker too, which would fetch the programs past the page's requests.
      p.on('request', (r) => (pattern.test(r.url()) ? refuse(r) : r.continue()));
      await p.goto(`${base}?program=yearday`);
      await p.waitForFunction(() => window.konzol && window.konzol.state === 'exited');
      // The status follows once a frame.
      await p.evaluate(() => new Promise(requestAnimationFrame));
      const r = await p.evaluate(() => ({
        status: document.getElementById('status').textContent,
        first: window.konzol.term.buffer.active.getLine(0).translateToString(true),
      }));
      assert.deepEqual(r, {
        status: 'could not be loaded',
        first: 'The program yearday could not be loaded.',
      });
      await context.close();
    });
  }

  test(
    'after one visit, runs a program and its manual with the network gone',
    chromiumOnly,
    async () => {
      const own = await serve(site);
      const { context, page: p } = await freshPage();
      const at = `http://127.0.0.1:${own.address().port}/index.html`;
      await p.goto(`${at}?program=evenread`);
      await p.waitForFunction(() => navigator.serviceWorker.controller !== null, {
        timeout: 20000,
      });
      own.closeAllConnections();
      await new Promise((resolve) => own.close(resolve));
      await p.goto(`${at}?program=bargain`);
      assert.deepEqual(await run(p, 'bargain', '100 75\n'), { out: 'megeri\n', code: 0 });
      assert.equal(
        await manualOf(p),
        fs.readFileSync(path.join(site, 'man', 'bargain.txt'), 'utf8'),
      );
      await context.close();
    },
  );

  test(
    'a new version served while the page is open is taken whole, when asked for',
    chromiumOnly,
    async () => {
      // Two versions of the site, each file that shows it marked with its own.
      const versions = {};
      for (const v of ['A', 'B']) {
        const root = fs.mkdtempSync(path.join(os.tmpdir(), `konzol-site-${v}-`));
        fs.cpSync(site, root, { recursive: true });
        const mark = (file, text) => fs.appendFileSync(path.join(root, file), text);
        mark('index.html', `<meta name="konzol-version" content="${v}">\n`);
        for (const name of ['bargain', 'yearday'])
          mark(
            `bin/${name}.js`,
            `\n;window.konzolVersions = [...(window.konzolVersions || []), '${name} ${v}'];\n`,
          );
        mark('man/bargain.js', `\n;window.konzolManualVersion = '${v}';\n`);
        mark('sw.js', `\n// version ${v}\n`);
        versions[v] = root;
      }
      let served = versions.A;
      const server = await serve(() => served);
      const { context, page: p } = await freshPage();
      const at = `http://127.0.0.1:${server.address().port}/index.html`;
      const shown = () =>
        p.evaluate(async () => {
          await window.konzol.run('bargain');
          await new Promise((resolve) => {
            const look = () => (window.konzolManuals?.bargain ? resolve() : setTimeout(look, 50));
            document.getElementById('manual-toggle').click();
            look();
          });
          return {
            page: document.querySelector('meta[name="konzol-version"]').content,
            programs: window.konzolVersions,
            manual: window.konzolManualVersion,
          };
        });
      await p.goto(`${at}?program=evenread`);
      await p.waitForFunction(() => navigator.serviceWorker.controller !== null, {
        timeout: 20000,
      });
      served = versions.B;
      // Open: a program and a manual page not yet opened come from its own version.
      assert.deepEqual(await shown(), { page: 'A', programs: ['bargain A'], manual: 'A' });
      for (const time of ['once', 'twice']) {
        await p.reload();
        assert.deepEqual(await shown(), { page: 'A', programs: ['bargain A'], manual: 'A' }, time);
      }
      // The new version waits, said in the page's language, and is taken whole.
      await p.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 20000 });
      await Promise.all([p.waitForNavigation(), p.click('#update-take')]);
      assert.deepEqual(await shown(), { page: 'B', programs: ['bargain B'], manual: 'B' });
      await p.evaluate(() => window.konzol.run('yearday'));
      await p.waitForFunction(() => window.konzolVersions.length === 2);
      assert.deepEqual(await p.evaluate(() => window.konzolVersions), ['bargain B', 'yearday B']);
      await context.close();
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      for (const root of Object.values(versions)) fs.rmSync(root, { recursive: true });
    },
  );

  test('is installable as an app', chromiumOnly, async () => {
    const session = await page.createCDPSession();
    await open('evenread');
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await session.detach();
  });
});

// Keys by the names the browser gives them, and text typed as it stands.
async function press(keys) {
  for (const k of keys) {
    if (/^[A-Z][A-Za-z0-9]+$/.test(k)) {
      await page.keyboard.press(k);
    } else if (/^[A-Z][a-z]+\+./.test(k)) {
      const parts = k.split('+');
      for (const m of parts.slice(0, -1)) await page.keyboard.down(m);
      await page.keyboard.press(parts[parts.length - 1]);
      for (const m of parts.slice(0, -1).reverse()) await page.keyboard.up(m);
    } else {
      await page.keyboard.type(k);
    }
  }
  await settled();
}

// Waits until the page's terminal has drawn the text, for its readers too.
async function drawn(text) {
  await page.waitForFunction(
    (t) =>
      document.querySelector('#terminal .xterm-rows').textContent.includes(t) &&
      document.querySelector('#terminal .xterm-accessibility-tree').textContent.includes(t),
    {},
    text,
  );
}

// The line the cursor is on, as the page draws it.
async function cursorLine() {
  return page.evaluate(() => {
    const b = window.konzol.term.buffer.active;
    return b.getLine(b.baseY + b.cursorY).translateToString(true);
  });
}

describe('the page on every screen', () => {
  const YEARDAY_FIRST =
    'ez a progi egy megadott honap es nap sorszamabol kiszamolja hogy az ' +
    'igy megadott nap hanyadik napja az evnek';
  const screens = [
    { name: 'a phone', width: 390, height: 844, touch: true },
    { name: 'the narrowest phone', width: 320, height: 568, touch: true },
    { name: 'a tablet in portrait', width: 768, height: 1024, touch: true },
    { name: 'half a screen', width: 960, height: 1080 },
    { name: 'a Chromebook', width: 1366, height: 768 },
    { name: 'a laptop', width: 1440, height: 900 },
    { name: 'a projector at 200 %', width: 960, height: 540, deviceScaleFactor: 2 },
  ];
  after(() => page.setViewport(DESKTOP));
  for (const s of screens) {
    test(`on ${s.name}, everything is in view and the terminal fits`, async () => {
      const touch = s.touch && !firefox;
      await page.setViewport({
        width: s.width,
        height: s.height,
        isMobile: touch,
        hasTouch: touch,
        deviceScaleFactor: s.deviceScaleFactor ?? 1,
      });
      await open('yearday');
      const r = await page.evaluate(() => {
        const k = window.konzol;
        const b = k.term.buffer.active;
        let first = '';
        for (let y = 0; y === 0 || b.getLine(y).isWrapped; y++)
          first += b.getLine(y).translateToString(true);
        // The page's width without a scroll bar that the browser may draw.
        const width = document.documentElement.clientWidth;
        const terminal = document.getElementById('terminal');
        const box = terminal.getBoundingClientRect();
        const drawn = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
        const contentBottom = box.bottom - parseFloat(getComputedStyle(terminal).paddingBottom);
        const rowHeight = drawn.height / k.term.rows;
        const outside = [...document.querySelectorAll('button:not([hidden]), select')]
          .filter((e) => e.offsetParent !== null)
          .filter((e) => e.getBoundingClientRect().right > width + 0.5)
          .map((e) => e.id || e.textContent);
        return {
          first,
          rows: k.term.rows,
          outside,
          overflow: document.documentElement.scrollWidth - width,
          inBox: drawn.left >= box.left && drawn.right <= box.right + 0.5,
          // The box ends with the last row, neither cut nor a part of a row below.
          wholeRows: Math.abs(contentBottom - drawn.bottom) < Math.min(1, rowHeight / 2),
          boxInView: box.left >= 0 && box.right <= width,
          bottomInView: box.bottom <= innerHeight + 0.5,
        };
      });
      assert.deepEqual(r, {
        first: YEARDAY_FIRST,
        rows: r.rows,
        outside: [],
        overflow: 0,
        inBox: true,
        wholeRows: true,
        boxInView: true,
        bottomInView: true,
      });
      assert.ok(r.rows >= 8, `${r.rows} rows`);
    });
  }

  test('re-fits the terminal when the window changes, and the line typed wraps with it', async () => {
    await page.setViewport(DESKTOP);
    await open('wordlines');
    await press(['abcdefghij'.repeat(6)]);
    const wide = await page.evaluate(() => window.konzol.term.cols);
    await page.setViewport({ width: 400, height: 700 });
    await page.waitForFunction((w) => window.konzol.term.cols < w, {}, wide);
    await press(['Home', 'X']);
    // Neither the prompt's row nor a row of the line is lost to the new width.
    const fresh = await drawnScreen(Buffer.from('szo: \r\nX' + 'abcdefghij'.repeat(6)));
    const shown = await pageScreen();
    assert.deepEqual(shown.lines, fresh.lines);
    await press(['Enter']);
    const r = await page.evaluate(() => ({ input: window.konzol.input, out: window.konzol.out }));
    assert.deepEqual(r, {
      input: 'X' + 'abcdefghij'.repeat(6) + '\n',
      out: 'szo: \nX' + 'abcdefghij'.repeat(6) + '\nHello world!\n',
    });
  });

  test(
    "the terminal's text follows the browser's text size and the page's control, " +
      'which is kept',
    chromiumOnly,
    async () => {
      const session = await page.createCDPSession();
      const fontSize = () => page.evaluate(() => window.konzol.term.options.fontSize);
      await page.evaluate(() => localStorage.clear());
      await open('evenread');
      const normal = await fontSize();
      await session.send('Page.setFontSizes', { fontSizes: { standard: 32 } });
      await page.waitForFunction((n) => window.konzol.term.options.fontSize === 2 * n, {}, normal);
      await session.send('Page.setFontSizes', { fontSizes: { standard: 16 } });
      await page.waitForFunction((n) => window.konzol.term.options.fontSize === n, {}, normal);
      await page.click('#larger');
      await page.click('#larger');
      const larger = await fontSize();
      assert.ok(larger > normal, `${larger} after ${normal}`);
      await open('evenread');
      assert.equal(await fontSize(), larger);
      await page.click('#smaller');
      assert.ok((await fontSize()) < larger);
      await page.evaluate(() => localStorage.clear());
      await session.detach();
    },
  );
});

// Each keyboard types a line as it sends it: the events in the page (which
// both browsers take), or, in Chromium, the browser's own input calls. Enter
// is a key of its own on each.
const keyboards = {
  'a hardware keyboard': (text) => page.keyboard.type(text),
  'a touch keyboard that sends key 229, then inserts the text': (text) =>
    page.evaluate((text) => {
      const field = window.konzol.term.textarea;
      for (const c of text) {
        const key = (type) => {
          const e = new KeyboardEvent(type, {
            key: 'Unidentified',
            bubbles: true,
            cancelable: true,
          });
          Object.defineProperty(e, 'keyCode', { value: 229 });
          field.dispatchEvent(e);
        };
        key('keydown');
        field.value += c; // as the browser inserts it
        field.dispatchEvent(
          new InputEvent('input', { inputType: 'insertText', data: c, bubbles: true }),
        );
        key('keyup');
      }
    }, text),
  'an IME that composes the word and commits it': (text) =>
    page.evaluate((text) => {
      const field = window.konzol.term.textarea;
      field.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
      let shown = '';
      for (const c of text) {
        shown += c;
        field.dispatchEvent(
          new CompositionEvent('compositionupdate', { data: shown, bubbles: true }),
        );
        field.value = shown;
        field.dispatchEvent(
          new InputEvent('input', {
            inputType: 'insertCompositionText',
            data: shown,
            isComposing: true,
            bubbles: true,
          }),
        );
      }
      field.dispatchEvent(new CompositionEvent('compositionend', { data: text, bubbles: true }));
    }, text),
  'dictation, a suggestion or an emoji picker, inserting with no key': (text) =>
    page.evaluate((text) => {
      const field = window.konzol.term.textarea;
      field.value += text;
      field.dispatchEvent(
        new InputEvent('input', { inputType: 'insertText', data: text, bubbles: true }),
      );
    }, text),
  "autocorrect's replacement text": (text) =>
    page.evaluate((text) => {
      const field = window.konzol.term.textarea;
      const dataTransfer = new DataTransfer();
      dataTransfer.setData('text/plain', text);
      field.value = text;
      field.dispatchEvent(
        new InputEvent('input', {
          inputType: 'insertReplacementText',
          dataTransfer,
          bubbles: true,
        }),
      );
    }, text),
  'a paste': (text) =>
    page.evaluate((text) => {
      const clipboardData = new DataTransfer();
      clipboardData.setData('text/plain', text);
      window.konzol.term.textarea.dispatchEvent(
        new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }),
      );
    }, text),
};
// Chromium's own calls: a key of code 229 and the text its input method
// inserts, as Android's keyboards send them, and an IME's composition.
const chromiumKeyboards = {
  "Chromium's key 229 with inserted text": async (text, session) => {
    const key = { windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229, key: 'Unidentified' };
    for (const c of text) {
      await session.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
      await session.send('Input.insertText', { text: c });
      await session.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    }
  },
  "Chromium's IME composition, committed": async (text, session) => {
    let shown = '';
    for (const c of text) {
      shown += c;
      await session.send('Input.imeSetComposition', {
        text: shown,
        selectionStart: shown.length,
        selectionEnd: shown.length,
      });
    }
    await session.send('Input.insertText', { text });
  },
};

describe('every keyboard types each character once', () => {
  const dialogues = [
    { program: 'yearday', lines: ['2008', '1', '31'] },
    { program: 'wordlines', lines: ['árvíztűrő tükörfúrógép 🎉 ő'] },
  ];
  // Firefox gives a paste event that a page makes no data to read.
  const all = firefox
    ? Object.fromEntries(Object.entries(keyboards).filter(([name]) => name !== 'a paste'))
    : { ...keyboards, ...chromiumKeyboards };
  before(async () => {
    if (!firefox) await page.emulate(puppeteer.KnownDevices['Pixel 5']);
  });
  after(() => page.setViewport(DESKTOP));

  for (const [name, typeLine] of Object.entries(all)) {
    for (const d of dialogues) {
      test(`${name}: ${d.program}`, async () => {
        const session = firefox ? null : await page.createCDPSession();
        await open(d.program);
        const input = d.lines.map((l) => l + '\n').join('');
        if (name === 'a paste') {
          await typeLine(input);
        } else {
          // Each line right after the Enter before it, as a phone's user types.
          for (const line of d.lines) {
            await typeLine(line, session);
            await page.keyboard.press('Enter');
          }
        }
        await page.waitForFunction(() => window.konzol.state === 'exited');
        const r = await page.evaluate(() => ({
          input: window.konzol.input,
          out: window.konzol.out,
        }));
        const out = execFileSync(path.join(native, d.program), { input }).toString('latin1');
        assert.deepEqual(r, { input, out });
        await session?.detach();
      });
    }
  }
});

describe('on a phone', () => {
  let phone;
  before(async () => {
    phone = puppeteer.KnownDevices['iPhone 13'];
  });
  after(() => page.setViewport(DESKTOP));

  test('the on-screen keys say what they send, and a touch keyboard has its hints', async () => {
    await page.setViewport({ width: 390, height: 844 });
    await open('evenread');
    const r = await page.evaluate(() => ({
      shown: !document.getElementById('keys').hidden,
      labels: [...document.querySelectorAll('#keys button')].map((b) => b.textContent),
      enterkeyhint: window.konzol.term.textarea.getAttribute('enterkeyhint'),
      inputmode: window.konzol.term.textarea.getAttribute('inputmode'),
    }));
    assert.deepEqual(r, {
      shown: true,
      labels: ['Ctrl-C', 'Ctrl-D', 'Tab', '←', '→', '↑', '↓'],
      enterkeyhint: 'enter',
      inputmode: 'text',
    });
  });

  test(
    'text comes in as a touch keyboard inserts it; Ctrl-D ends the input, Ctrl-C stops',
    chromiumOnly,
    async () => {
      await page.emulate(phone);
      await open('evenread');
      for (const c of '77') await page.keyboard.sendCharacter(c);
      await page.tap('#keys [data-key=left]');
      await page.keyboard.sendCharacter('2');
      await page.keyboard.press('Enter');
      await settled();
      await page.tap('#keys [data-key=ctrlD]');
      await page.waitForFunction(() => window.konzol.state === 'exited');
      let r = await page.evaluate(() => ({
        input: window.konzol.input,
        code: window.konzol.exitCode,
        err: window.konzol.err,
      }));
      assert.deepEqual(r, {
        input: '727\n',
        code: 1,
        err: 'hiba: varatlanul veget ert a bemenet\n',
      });
      await open('yearday');
      await page.keyboard.sendCharacter('1');
      await page.tap('#keys [data-key=ctrlC]');
      await page.waitForFunction(() => window.konzol.state === 'exited');
      r = await page.evaluate(() => ({ input: window.konzol.input, code: window.konzol.exitCode }));
      assert.deepEqual(r, { input: '', code: 130 });
      assert.equal(
        await page.evaluate(() => document.activeElement === window.konzol.term.textarea),
        true,
        'the keys left the focus on the terminal',
      );
    },
  );

  test(
    'at 200 % text the terminal shows eight rows or more, the keys stay on the screen, ' +
      "and no word of the page's breaks",
    chromiumOnly,
    async () => {
      const session = await page.createCDPSession();
      await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
      await session.send('Page.setFontSizes', { fontSizes: { standard: 32 } });
      try {
        for (const lang of ['en', 'hu']) {
          await open('yearday', `&lang=${lang}`);
          const r = await page.evaluate(() => {
            const box = document.getElementById('terminal').getBoundingClientRect();
            const keys = document.getElementById('keys').getBoundingClientRect();
            const broken = [];
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
              if (node.parentElement.closest('#terminal, [hidden]')) continue;
              if (node.parentElement.offsetParent === null) continue;
              // A compound may break after its hyphen, as print does.
              for (const m of node.data.matchAll(/[^\s-]+/g)) {
                const range = document.createRange();
                range.setStart(node, m.index);
                range.setEnd(node, m.index + m[0].length);
                const lines = new Set([...range.getClientRects()].map((q) => Math.round(q.top)));
                if (lines.size > 1) broken.push(m[0]);
              }
            }
            return {
              rows: window.konzol.term.rows,
              top: box.top >= 0,
              keys: keys.bottom <= innerHeight + 0.5,
              broken,
            };
          });
          assert.deepEqual(r, { rows: r.rows, top: true, keys: true, broken: [] }, lang);
          assert.ok(r.rows >= 8, `${r.rows} rows`);
        }
      } finally {
        await session.send('Page.setFontSizes', { fontSizes: { standard: 16 } });
        await session.detach();
      }
    },
  );

  test('the list of programs folds away above the terminal', async () => {
    await page.setViewport({ width: 390, height: 844 });
    await open('evenread');
    const listShown = () => page.$eval('#program-list', (e) => e.offsetParent !== null);
    assert.equal(await listShown(), false);
    await page.click('#programs-toggle');
    assert.equal(await listShown(), true);
    await page.click('#program-list [data-program=bargain]');
    await settled();
    assert.equal(await listShown(), false);
    assert.equal(await page.evaluate(() => window.konzol.name), 'bargain');
  });
});

describe('editing the line', () => {
  // evenread keeps reading odd values, so that each line typed is handed over.
  const cases = [
    {
      shows: 'Left and Right move in the line',
      keys: ['13', 'ArrowLeft', '2', 'ArrowRight', '5'],
      line: '1235',
    },
    { shows: 'Home and End go to its ends', keys: ['23', 'Home', '1', 'End', '5'], line: '1235' },
    {
      shows: 'Delete takes the character under the cursor',
      keys: ['1x3', 'ArrowLeft', 'ArrowLeft', 'Delete'],
      line: '13',
    },
    {
      shows: 'Backspace takes the one before it',
      keys: ['1x3', 'ArrowLeft', 'Backspace'],
      line: '13',
    },
    {
      shows: 'Backspace over a Tab erases the blanks it drew',
      keys: ['1', 'Tab', 'Backspace', '3'],
      line: '13',
    },
    {
      shows: 'Esc, the function keys, Insert and Page Up and Down type nothing',
      keys: ['1', 'Escape', 'F1', 'F5', 'F12', 'Insert', 'PageUp', 'PageDown', '3'],
      line: '13',
    },
  ];
  for (const c of cases) {
    test(c.shows, async () => {
      await open('evenread');
      await press(c.keys);
      assert.equal(await cursorLine(), c.line);
      await press(['Enter']);
      assert.equal(await page.evaluate(() => window.konzol.input), c.line + '\n');
    });
  }

  test('Up and Down bring back the lines typed before in this run', async () => {
    await open('evenread');
    await press(['1', 'Enter', '3', 'Enter', '5', 'ArrowUp', 'ArrowUp']);
    assert.equal(await cursorLine(), '1');
    await press(['ArrowDown']);
    assert.equal(await cursorLine(), '3');
    await press(['ArrowDown']);
    assert.equal(await cursorLine(), '5');
    await press(['ArrowUp', '1', 'Enter']);
    assert.equal(await page.evaluate(() => window.konzol.input), '1\n3\n31\n');
  });
});

describe('the page for a keyboard, a screen reader and a clipboard', () => {
  const complaint = 'Ez a progi csak paros szamokat enged beolvasni';
  test('Ctrl-C with text selected copies it and does not stop the program', async () => {
    if (!firefox) {
      const context = browser.defaultBrowserContext();
      await context.overridePermissions(new URL(base).origin, [
        'clipboard-read',
        'clipboard-write',
        'clipboard-sanitized-write',
      ]);
    }
    await open('evenread');
    await press(['7', 'Enter']);
    await page.evaluate(() => window.konzol.term.selectAll());
    await press(['Control+c']);
    assert.equal(await page.evaluate(() => window.konzol.state), 'reading');
    if (!firefox) {
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, await page.evaluate(() => window.konzol.term.getSelection()));
      assert.ok(copied.startsWith(`7\n${complaint}\n`), copied);
    }
    await press(['Control+Shift+C']);
    assert.equal(await page.evaluate(() => window.konzol.state), 'reading');
    await page.evaluate(() => window.konzol.term.clearSelection());
    await press(['Control+Shift+C']);
    assert.equal(await page.evaluate(() => window.konzol.state), 'reading');
    await press(['Control+c']);
    assert.equal(await page.evaluate(() => window.konzol.exitCode), 130);
  });

  test('the transcript is copied whole', chromiumOnly, async () => {
    await open('evenread');
    await press(['7', 'Enter', '8', 'Enter']);
    await page.click('#copy');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Copied');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(
      copied,
      `7\n${complaint}\n8\nA bekerdezett paros szam: 8\n` +
        '[ended with exit status 0; Enter runs it again]\n',
    );
  });

  test('a screen reader finds the dialogue in the accessibility tree', chromiumOnly, async () => {
    await open('evenread');
    await press(['7', 'Enter']);
    await drawn(complaint);
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const names = [];
    const walk = (n) => {
      if (n.name) names.push(n.name);
      for (const c of n.children ?? []) walk(c);
    };
    walk(tree);
    assert.ok(
      names.some((n) => n.includes(complaint)),
      'the complaint is read out',
    );
    assert.ok(
      names.some((n) => n.includes('Terminal')),
      'the terminal is named',
    );
  });

  // The lines of a text, the last one whole or not.
  const linesOf = (text) => text.replace(/\n$/, '').split('\n');
  const spoken = () => page.$eval('#spoken', (e) => e.textContent);
  const out = () => page.evaluate(() => window.konzol.out);

  test('a screen reader hears what came since the last wait, in whole lines', async () => {
    await open('evenread');
    assert.equal(await spoken(), (await out()).replace(/\n$/, ''));
    const before = (await out()).length;
    await press(['7', 'Enter']);
    assert.deepEqual(linesOf(await spoken()), linesOf((await out()).slice(before)));
    assert.equal(
      await page.$eval('#terminal .live-region', (e) => e.getAttribute('aria-live')),
      'off',
      "xterm.js's own region is quiet",
    );
  });

  for (const lang of ['en', 'hu']) {
    test(`a long answer is heard in whole lines after the count of those before (${lang})`, async () => {
      await open('backlist', `&lang=${lang}`);
      const earlier = linesOf(await out()).length;
      const values = Array.from({ length: 60 }, (_, k) => String(80 + k));
      await page.evaluate(
        (text) => window.konzol.term.paste(text),
        ['60', ...values, ''].join('\n'),
      );
      await page.waitForFunction(() => window.konzol.state === 'exited');
      await settled();
      const all = linesOf(await out());
      const r = await page.evaluate(
        (count) => ({
          said: document.getElementById('spoken').textContent.split('\n'),
          before: window.konzolTexts[document.documentElement.lang].linesBefore(count),
          note: window.konzolTexts[document.documentElement.lang].endedNote(0),
        }),
        all.length - earlier - 50,
      );
      assert.deepEqual(r.said, [r.before, ...all.slice(-50)]);
      assert.ok(!r.said.includes(r.note), 'the end is said once, by the status');
    });
  }

  test('Tab types a Tab, and Esc then Tab leaves the terminal both ways', async () => {
    await open('evenread');
    const where = () =>
      page.evaluate(() =>
        document.activeElement === window.konzol.term.textarea
          ? 'terminal'
          : document.activeElement.id || document.activeElement.tagName,
      );
    await press(['Tab']);
    assert.equal(await where(), 'terminal');
    await press(['Escape', 'Tab']);
    assert.notEqual(await where(), 'terminal');
    await page.focus('.xterm-helper-textarea');
    await press(['Escape', 'Shift+Tab']);
    assert.notEqual(await where(), 'terminal');
    await page.focus('.xterm-helper-textarea');
    await press(['1', 'Enter']);
    assert.equal(await page.evaluate(() => window.konzol.input), '\t1\n');
  });

  test("output, typed text, standard error and the page's notes stand out at 4.5:1 at least", async () => {
    await open('evenread');
    await press(['7', 'Enter', 'Control+d']);
    await drawn('[ended');
    const colours = await page.evaluate(() => {
      const of = (text) => {
        for (const span of document.querySelectorAll('#terminal .xterm-rows span')) {
          if (span.textContent.startsWith(text)) return getComputedStyle(span).color;
        }
        const row = [...document.querySelectorAll('#terminal .xterm-rows > div')].find((r) =>
          r.textContent.startsWith(text),
        );
        return row ? getComputedStyle(row).color : null;
      };
      return {
        background: getComputedStyle(document.querySelector('#terminal .xterm-viewport'))
          .backgroundColor,
        output: of('Ez a progi'),
        typed: of('7'),
        error: of('hiba'),
        note: of('[ended'),
      };
    });
    const luminance = (css) => {
      const [r, g, b] = css
        .match(/\d+/g)
        .slice(0, 3)
        .map((v) => {
          const c = Number(v) / 255;
          return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (a, b) => {
      const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
      return (x + 0.05) / (y + 0.05);
    };
    for (const kind of ['output', 'typed', 'error', 'note']) {
      const ratio = contrast(colours[kind], colours.background);
      assert.ok(ratio >= 4.5, `${kind}: ${colours[kind]} on ${colours.background} is ${ratio}`);
    }
    assert.notEqual(colours.typed, colours.output, 'typed text looks like output');
  });
});

describe('the page in two languages', () => {
  // After a frame: the status is shown once a frame at most.
  const words = () =>
    page.evaluate(async () => {
      await new Promise(requestAnimationFrame);
      return {
        lang: document.documentElement.lang,
        again: document.getElementById('again').textContent,
        evenread: document.querySelector('[data-program=evenread] span').textContent,
        status: document.getElementById('status').textContent,
        // xterm.js's own words, said by a screen reader.
        field: window.konzol.term.textarea.getAttribute('aria-label'),
        larger: document.getElementById('larger').getAttribute('aria-label').startsWith('A+ '),
      };
    });
  afterEach(() => page.evaluate(() => localStorage.clear()));

  test('is English unless asked, and Hungarian for ?lang=hu', async () => {
    await open('evenread');
    assert.deepEqual(await words(), {
      lang: 'en',
      again: 'Run again',
      evenread: 'accept one even integer',
      status: 'waiting for what you type',
      field: 'Terminal input',
      larger: true,
    });
    await open('evenread', '&lang=hu');
    assert.deepEqual(await words(), {
      lang: 'hu',
      again: 'Újraindítás',
      evenread: 'egy páros egész szám bekérése',
      status: 'várja, amit beír',
      field: 'A terminál bemenete',
      larger: true,
    });
    assert.equal(await page.$eval('#manual', (e) => e.lang), 'en');
  });

  test('follows a Hungarian browser, and the switch changes it and is kept', async () => {
    const { identifier } = await page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', { get: () => ['hu-HU', 'hu'] });
    });
    // Taken away even when the test fails, so that later pages are English.
    try {
      await open('evenread');
      assert.equal((await words()).lang, 'hu');
      await page.select('#language', 'en');
      assert.deepEqual(await words(), {
        lang: 'en',
        again: 'Run again',
        evenread: 'accept one even integer',
        status: 'waiting for what you type',
        field: 'Terminal input',
        larger: true,
      });
      assert.match(page.url(), /lang=en/);
      await open('evenread');
      assert.equal((await words()).lang, 'en');
    } finally {
      await page.removeScriptToEvaluateOnNewDocument(identifier);
    }
  });

  test(
    "is drawn in its language before the terminal's scripts have come, its app's name in none",
    chromiumOnly,
    async () => {
      // No cache and no service worker to answer first.
      const { context, page: fresh } = await freshPage();
      const held = [];
      const hold = (r) => (r.url().endsWith('/xterm/xterm.js') ? held.push(r) : r.continue());
      await fresh.setRequestInterception(true);
      fresh.on('request', hold);
      let loaded;
      try {
        // Loaded only once the terminal's scripts are let through.
        loaded = fresh.goto(`${base}?program=evenread&lang=hu`);
        await fresh.waitForFunction(
          () => document.getElementById('program-list')?.children.length,
          {
            polling: 50,
          },
        );
        const r = await fresh.evaluate(async () => ({
          lang: document.documentElement.lang,
          title: document.title,
          help: document.querySelector('#help summary').textContent,
          evenread: document.querySelector('[data-program=evenread] span').textContent,
          again: document.getElementById('again').hidden,
          shown: !document.documentElement.classList.contains('starting'),
          manifest: (await (await fetch('manifest.webmanifest')).json()).name,
          terminal: typeof window.Terminal,
        }));
        assert.deepEqual(r, {
          lang: 'hu',
          title: 'konzol: kilenc kis konzolos párbeszéd',
          help: 'Használat',
          evenread: 'egy páros egész szám bekérése',
          again: true,
          shown: true,
          manifest: 'konzol',
          terminal: 'undefined',
        });
      } finally {
        for (const r of held) await r.continue();
        await loaded;
        await context.close();
      }
    },
  );

  test('every program has its description in both', async () => {
    await open('evenread');
    const missing = await page.evaluate(() =>
      window.konzolPrograms
        .filter((p) => !window.konzolTexts.hu.descriptions[p.name])
        .map((p) => p.name),
    );
    assert.deepEqual(missing, []);
  });
});

describe('links, history and the end of a run', () => {
  test("a program's name in the link is taken whatever its case", async () => {
    await open('YearDay');
    assert.equal(await page.evaluate(() => window.konzol.name), 'yearday');
    assert.match(page.url(), /program=yearday/);
  });

  test('an unknown name is said beside the list, and nothing runs', async () => {
    await page.goto(`${base}?program=nope`);
    await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
    const r = await page.evaluate(() => ({
      notice: document.getElementById('notice').textContent,
      name: window.konzol.name,
    }));
    assert.deepEqual(r, {
      notice: 'There is no program named “nope”. Pick one from the list.',
      name: null,
    });
  });

  test('Back and Forward move between the programs picked', async () => {
    await open('evenread');
    await page.click('[data-program=bargain]');
    await settled();
    await page.click('[data-program=charhits]');
    await settled();
    await page.goBack();
    await page.waitForFunction(() => window.konzol.name === 'bargain');
    await page.goBack();
    await page.waitForFunction(() => window.konzol.name === 'evenread');
    await page.goForward();
    await page.waitForFunction(() => window.konzol.name === 'bargain');
    await settled();
  });

  test('a program picked while another waits starts on a clean terminal', async () => {
    await open('yearday');
    await press(['20']);
    await page.click('[data-program=evenread]');
    await settled();
    assert.deepEqual(await pageScreen(), { lines: [], cursor: [0, 0] });
  });

  test('after a program ends, the terminal says so, and Enter runs it again', async () => {
    await open('evenread');
    await press(['8', 'Enter']);
    assert.deepEqual((await pageScreen()).lines, [
      '8',
      'A bekerdezett paros szam: 8',
      await endedNote(),
    ]);
    await press(['x']);
    assert.equal(await page.evaluate(() => window.konzol.state), 'exited');
    await press(['Enter']);
    const r = await page.evaluate(() => ({
      state: window.konzol.state,
      out: window.konzol.out,
      status: document.getElementById('status').textContent,
    }));
    assert.deepEqual(r, { state: 'reading', out: '', status: 'waiting for what you type' });
    assert.deepEqual((await pageScreen()).lines, []);
  });
});

// axe-core's default rules in each state the page can be in; what would
// keep a person from using it (impact serious or critical) fails.
describe('the page checked by axe-core', () => {
  const states = {
    'a program waiting for its first value': () => open('yearday'),
    'a complaint on the screen, in Hungarian': async () => {
      await open('evenread', '&lang=hu');
      await press(['7', 'Enter']);
    },
    'a program ended, with the manual page open': async () => {
      await open('divread');
      await press(['Control+D']);
      await page.waitForFunction(() => window.konzol.state === 'exited');
      await page.click('#manual-toggle');
      await page.waitForFunction(() => document.getElementById('manual').textContent !== '');
    },
    'an unknown program named in the address': async () => {
      await page.goto(`${base}?program=nosuch`);
      await page.waitForFunction(() => document.getElementById('notice').textContent !== '');
    },
    'a phone, with the keys and the list of programs open': async () => {
      await page.setViewport({ width: 390, height: 844 });
      await open('wordlines');
      await page.click('#programs-toggle');
    },
  };
  after(() => page.setViewport(DESKTOP));
  for (const [name, reach] of Object.entries(states)) {
    test(`finds nothing serious with ${name}`, async () => {
      await page.setViewport(DESKTOP);
      await reach();
      assert.deepEqual(await seriousByAxe(page), []);
    });
  }
});
