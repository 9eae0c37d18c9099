// Measures the web page: the size of each module; what a phone downloads
// before yearday's first prompt, and the time to that prompt as Lighthouse's
// mobile settings slow a phone (4 times slower, 150 ms and 1.6 Mbit/s);
// Lighthouse's mobile performance score, total blocking time and layout
// shift; the time from the page being ready to a program's first prompt;
// pastes of 20,000 and 200,000 lines into backlist, and one line of 20,000
// and of 200,000 words into wordlines, which should cost the same for each
// character however many come. Chromium always; Firefox too where it is
// named. A phone's figures are taken with the site served uncompressed, and
// compressed as most hosts serve it.
//
//   NODE_PATH=build/web/npm/node_modules node bench/web_page.cjs build/web/site [ROUNDS]
//
// Chromium is found on PATH, or named by KONZOL_CHROMIUM; KONZOL_FIREFOX
// names a Firefox to measure the pastes in as well.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { launch, lighthouse, serve } = require('../tests/web/browser.cjs');

const site = path.resolve(process.argv[2] || 'build/web/site');
const rounds = Math.max(3, Number(process.argv[3]) || 7);

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

const kb = (bytes) => `${(bytes / 1000).toFixed(0)} KB`;
const times = (v) => v.map((t) => t.toFixed(0)).join(', ');

async function settled(page) {
  await page.waitForFunction(() => window.konzol && window.konzol.settled(), {
    polling: 100,
    timeout: 600000,
  });
}

function modules() {
  const dir = path.join(site, 'bin');
  let total = 0;
  for (const f of fs.readdirSync(dir).sort()) {
    const size = fs.statSync(path.join(dir, f)).size;
    total += size;
    console.log(`module ${f}: ${kb(size)}`);
  }
  console.log(`modules: ${kb(total)} in all`);
}

// A fresh phone: no cache, no service worker, Lighthouse's mobile slowing.
async function phoneLoad(browser, base) {
  const bytes = [];
  const first = [];
  for (let r = 0; r < rounds; r++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 412, height: 823, isMobile: true, hasTouch: true });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false,
      latency: 150,
      downloadThroughput: 1.6e6 / 8,
      uploadThroughput: 0.75e6 / 8,
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.goto(`${base}?program=yearday`);
    await settled(page);
    const got = await page.evaluate(() => {
      const drawn = window.konzol.firstDrawn;
      const entries = [
        ...performance.getEntriesByType('navigation'),
        ...performance.getEntriesByType('resource'),
      ];
      return {
        drawn,
        bytes: entries
          .filter((e) => e.responseEnd <= drawn)
          .reduce((n, e) => n + e.transferSize, 0),
      };
    });
    bytes.push(got.bytes);
    first.push(got.drawn);
    await context.close();
  }
  console.log(`a phone downloads ${kb(median(bytes))} before yearday's first prompt`);
  console.log(
    `yearday's first prompt on a slowed phone: median ${median(first).toFixed(0)} ms ` +
      `after the page was asked for (${times(first)})`,
  );
}

async function audits(browser, base) {
  const perf = [];
  const blocking = [];
  const shift = [];
  for (let r = 0; r < Math.min(rounds, 3); r++) {
    const lhr = await lighthouse(browser, `${base}?program=yearday`, ['performance']);
    perf.push(lhr.categories.performance.score);
    blocking.push(lhr.audits['total-blocking-time'].numericValue);
    shift.push(lhr.audits['cumulative-layout-shift'].numericValue);
  }
  console.log(
    `Lighthouse, mobile: performance ${median(perf).toFixed(2)}, total blocking time ` +
      `${median(blocking).toFixed(0)} ms, layout shift ${median(shift).toFixed(3)} (medians)`,
  );
}

async function firstPrompt(page, base) {
  // From DOMContentLoaded to the prompt drawn: divread's first write is its prompt.
  const first = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${base}?program=divread`);
    await settled(page);
    first.push(
      await page.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        return window.konzol.firstDrawn - nav.domContentLoadedEventEnd;
      }),
    );
  }
  console.log(
    `first prompt: median ${median(first).toFixed(1)} ms after the page is ready (${times(first)})`,
  );
}

// The median time of a paste into a program, from the paste to all drawn.
async function pasted(page, base, program, input) {
  const taken = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${base}?program=${program}`);
    await settled(page);
    const start = await page.evaluate((text) => {
      const t = performance.now();
      window.konzol.term.paste(text);
      return t;
    }, input);
    await settled(page);
    taken.push((await page.evaluate(() => performance.now())) - start);
  }
  return taken;
}

async function pastes(page, base, browserName) {
  const lines = (count) =>
    [String(count), ...Array.from({ length: count }, (_, k) => String(k))].join('\n') + '\n';
  const words = (count) => Array.from({ length: count }, (_, k) => 'w' + k).join(' ') + '\n';
  for (const [program, unit, input] of [
    ['backlist', 'lines', lines],
    ['wordlines', 'words on one line', words],
  ]) {
    const cost = {};
    for (const count of [20000, 200000]) {
      const text = input(count);
      const taken = await pasted(page, base, program, text);
      cost[count] = (median(taken) / text.length) * 1e6;
      console.log(
        `${browserName}: ${count.toLocaleString('en')} ${unit} pasted into ${program}: ` +
          `median ${median(taken).toFixed(0)} ms (${times(taken)}), ` +
          `${cost[count].toFixed(0)} ns a character`,
      );
    }
    console.log(
      `${browserName}: ${program}, a character of 200,000 against one of 20,000: ` +
        `${(cost[200000] / cost[20000]).toFixed(2)} times`,
    );
  }
}

async function main() {
  modules();
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await launch();
  for (const gzip of [false, true]) {
    const host = await serve(site, { gzip });
    const at = `http://127.0.0.1:${host.address().port}/index.html`;
    console.log(gzip ? 'served compressed (gzip), as most hosts do:' : 'served uncompressed:');
    await phoneLoad(browser, at);
    await audits(browser, at);
    host.close();
  }
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await firstPrompt(page, base);
  await pastes(page, base, 'Chromium');
  await browser.close();
  if (process.env.KONZOL_FIREFOX) {
    const firefox = await launch({ firefox: process.env.KONZOL_FIREFOX });
    const page2 = await firefox.newPage();
    await page2.setViewport({ width: 1280, height: 800 });
    await pastes(page2, base, 'Firefox');
    await firefox.close();
  }
  server.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
