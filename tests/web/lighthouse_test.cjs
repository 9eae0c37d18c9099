// The page as Lighthouse audits it, loaded as a phone on a slow connection
// loads it: accessible by all of Lighthouse's checks, and laid out once,
// with no shift when the scripts come. Its speed is the benchmark's.
//
// Set by the build: KONZOL_SITE (the page's folder) and KONZOL_CHROMIUM;
// NODE_PATH finds puppeteer-core and Lighthouse.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { launch, lighthouse, serve } = require('./browser.cjs');

let server;
let browser;
let base;

before(async () => {
  server = await serve(process.env.KONZOL_SITE);
  base = `http://127.0.0.1:${server.address().port}/index.html`;
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

for (const lang of ['en', 'hu']) {
  test(`in ${lang}, every accessibility audit passes and the layout shifts less than 0.1`, async () => {
    const lhr = await lighthouse(browser, `${base}?program=yearday&lang=${lang}`, [
      'accessibility',
      'performance',
    ]);
    const failed = lhr.categories.accessibility.auditRefs
      .map((ref) => lhr.audits[ref.id])
      .filter((a) => a.score !== null && a.score < 1)
      .map((a) => a.id);
    assert.deepEqual(failed, []);
    assert.equal(lhr.categories.accessibility.score, 1);
    const shift = lhr.audits['cumulative-layout-shift'].numericValue;
    assert.ok(shift < 0.1, `the layout shifts by ${shift}`);
  });
}
