// konzol-check's page for a teacher, opened from a file in Chromium as a
// teacher opens it: its table read back as a person and a screen reader see
// it, a failed cell opened to what the text report says, the rows sorted by
// score, nothing asked for from anywhere, and nothing axe-core finds serious.
//
// Set by the build: KONZOL_NATIVE_PROGRAMS (konzol-check among the programs
// built for this machine), KONZOL_FIXTURES (the solutions it judges),
// KONZOL_CHROMIUM; NODE_PATH finds puppeteer-core and axe-core.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { after, before, describe, test } = require('node:test');
const { launch, seriousByAxe } = require('./browser.cjs');

const checker = path.join(process.env.KONZOL_NATIVE_PROGRAMS, 'konzol-check');
const fixtures = process.env.KONZOL_FIXTURES;
const right = path.join(fixtures, 'evenread');
const wrong = path.join(fixtures, 'evenread_word_missing');
const stopped = path.join(fixtures, 'evenread_exit_1');

// The checker's text report and its page for the same three commands.
function judged() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'konzol-report-'));
  const page = path.join(folder, 'report.html');
  const run = spawnSync(checker, ['--html', page, '--each', 'evenread', wrong, right, stopped], {
    encoding: 'utf8',
  });
  assert.equal(run.status, 1, run.stderr);
  return { folder, page, text: run.stdout };
}

describe("konzol-check's page", () => {
  let browser, page, report;
  const asked = [];
  before(async () => {
    report = judged();
    browser = await launch();
    page = await browser.newPage();
    page.on('request', (r) => asked.push(r.url()));
    await page.goto(pathToFileURL(report.page).href);
  });
  after(async () => {
    await browser?.close();
    fs.rmSync(report.folder, { recursive: true, force: true });
  });

  test('asks for nothing but itself', () => {
    assert.deepEqual(asked, [pathToFileURL(report.page).href]);
  });

  test('has a row per command and a cell per case, passed and failed told by words', async () => {
    const rows = await page.$$eval('tbody tr', (trs) =>
      trs.map((tr) => ({
        command: tr.querySelector('th').textContent,
        score: tr.querySelector('td.score').textContent,
        cells: [...tr.querySelectorAll('td:not(.score)')].map((td) =>
          td.querySelector('summary')
            ? td.querySelector('summary').innerText.trim()
            : td.innerText.trim(),
        ),
        spoken: [...tr.querySelectorAll('td:not(.score) .hidden')].map((s) => s.textContent),
      })),
    );
    assert.deepEqual(
      rows.map((r) => [r.command, r.score]),
      [
        [wrong, '7/15 (46 %)'],
        [right, '15/15 (100 %)'],
        [stopped, '0/15 (0 %)'],
      ],
    );
    for (const row of rows) assert.equal(row.cells.length, 15);
    assert.deepEqual(
      rows.map((r) => r.spoken.filter((s) => s === 'passed').length),
      [7, 15, 0],
    );
    const heads = await page.$$eval('thead th.case', (ths) => ths.map((th) => th.textContent));
    assert.equal(heads[0], 'odd values, then an even one');
  });

  test("a failed cell opens to the text report's words for that case", async () => {
    const head = '  FAILED  odd values, then an even one: ';
    const from = report.text.indexOf(head);
    assert.notEqual(from, -1, report.text);
    const to = report.text.indexOf('\n  passed', from);
    const said = report.text.slice(from + head.length, to + 1);
    const cell = await page.$('tbody tr:first-child td.failed details');
    assert.equal(await cell.evaluate((d) => d.open), false);
    await cell.$eval('summary', (s) => s.click());
    const shown = await cell.evaluate((d) => ({
      open: d.open,
      text: d.querySelector('pre').textContent,
    }));
    assert.equal(shown.open, true);
    assert.equal(shown.text, said);
  });

  test('sorts by score, and says so', async () => {
    const order = () => page.$$eval('tbody tr th', (ths) => ths.map((th) => th.textContent));
    await page.click('thead button[data-key="score"]');
    assert.deepEqual(await order(), [stopped, wrong, right]);
    assert.equal(
      await page.$eval('thead th:nth-child(2)', (th) => th.getAttribute('aria-sort')),
      'ascending',
    );
    await page.click('thead button[data-key="score"]');
    assert.deepEqual(await order(), [right, wrong, stopped]);
    assert.equal(
      await page.$eval('thead th:nth-child(2)', (th) => th.getAttribute('aria-sort')),
      'descending',
    );
  });

  test('prints every difference', async () => {
    await page.emulateMediaType('print');
    await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
    const closed = await page.$$eval('details', (ds) => ds.filter((d) => !d.open).length);
    assert.equal(closed, 0);
    const pdf = await page.pdf();
    assert.ok(pdf.length > 1000);
    await page.emulateMediaType('screen');
  });

  test('finds nothing serious by axe-core', async () => {
    assert.deepEqual(await seriousByAxe(page), []);
  });
});
