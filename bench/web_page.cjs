// Measures the web page in headless Chromium: the size of the nine modules,
// the time from the page being ready to a program's first prompt on the
// screen, and the time to handle 20,000 and 200,000 lines pasted into backlist.
//
//   NODE_PATH=build/web/npm/node_modules node bench/web_page.cjs build/web/site [ROUNDS]
//
// Chromium is found on PATH, or named by KONZOL_CHROMIUM.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { launch, serve } = require('../tests/web/browser.cjs');

const site = path.resolve(process.argv[2] || 'build/web/site');
const rounds = Math.max(3, Number(process.argv[3]) || 7);

function median(v) {
  const s = [...v].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

async function main() {
  const modules = fs.readdirSync(path.join(site, 'bin'));
  const bytes = modules.reduce((n, f) => n + fs.statSync(path.join(site, 'bin', f)).size, 0);
  console.log(`modules: ${modules.length} files, ${(bytes / 1000).toFixed(0)} KB`);

  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await launch();
  const page = await browser.newPage();
  const settled = () =>
    page.waitForFunction(() => window.konzol && window.konzol.settled(), {
      polling: 'raf',
      timeout: 60000,
    });

  // From DOMContentLoaded to the prompt drawn: divread's first write is its prompt.
  const first = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${base}?program=divread`);
    await settled();
    first.push(
      await page.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        return window.konzol.firstDrawn - nav.domContentLoadedEventEnd;
      }),
    );
  }
  console.log(
    `first prompt: median ${median(first).toFixed(1)} ms after the page is ready ` +
      `(${first.map((t) => t.toFixed(0)).join(', ')})`,
  );

  // A paste costs the same for each line however many come: 200,000 lines
  // take about ten times what 20,000 take.
  const pasted = {};
  for (const count of [20000, 200000]) {
    const input =
      [String(count), ...Array.from({ length: count }, (_, k) => String(k))].join('\n') + '\n';
    const times = [];
    for (let r = 0; r < rounds; r++) {
      await page.goto(`${base}?program=backlist`);
      await settled();
      const start = await page.evaluate((text) => {
        const t = performance.now();
        window.konzol.term.paste(text);
        return t;
      }, input);
      await settled();
      times.push((await page.evaluate(() => performance.now())) - start);
    }
    pasted[count] = median(times);
    console.log(
      `${count.toLocaleString('en')} lines pasted into backlist: median ` +
        `${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(', ')})`,
    );
  }
  console.log(`200,000 lines against 20,000: ${(pasted[200000] / pasted[20000]).toFixed(1)} times`);
  await browser.close();
  server.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
