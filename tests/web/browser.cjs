// What the page's tests and its benchmark share: a static server of the
// site's folder, as any plain file server would be, and a headless browser.
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.txt': 'text/plain',
  '.png': 'image/png',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
};

// Serves the folder on a port of its own on this machine; a function for it
// names the folder of each request, as a site that a new version replaces.
// With gzip, each file goes compressed to a browser that takes it so, as most
// hosts send a site's text and WebAssembly.
function serve(folder, { gzip = false } = {}) {
  const server = http.createServer((req, res) => {
    const root = typeof folder === 'function' ? folder() : folder;
    const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const type = TYPES[path.extname(file)] || 'application/octet-stream';
    if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] ?? '') && type !== 'image/png') {
      res.writeHead(200, { 'Content-Type': type, 'Content-Encoding': 'gzip' });
      res.end(zlib.gzipSync(fs.readFileSync(file)));
      return;
    }
    res.writeHead(200, { 'Content-Type': type });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Chromium named by KONZOL_CHROMIUM, or found on PATH.
function chromium() {
  if (process.env.KONZOL_CHROMIUM) return process.env.KONZOL_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`])
        .toString()
        .trim();
    } catch {
      // not this one
    }
  }
  throw new Error('Chromium was not found on PATH; name it in KONZOL_CHROMIUM');
}

// Headless Chromium with nothing of its own reaching out, or Firefox (over
// WebDriver BiDi) where its program is given.
function launch({ firefox } = {}) {
  if (firefox)
    return puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true });
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-sync',
    '--disable-background-networking',
    '--disable-component-update',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // Chromium will not start as root with its sandbox
  return puppeteer.launch({ executablePath: chromium(), headless: true, args });
}

// Lighthouse's report (its result object) of the page at the address, as a
// phone on a slow connection loads it, in a browser of launch's. Lighthouse
// is a module of its own kind, found where require finds the others.
async function lighthouse(browser, url, categories) {
  const { pathToFileURL } = require('node:url');
  const { default: run } = await import(pathToFileURL(require.resolve('lighthouse')));
  const port = Number(new URL(browser.wsEndpoint()).port);
  const result = await run(url, { port, logLevel: 'error', onlyCategories: categories });
  return result.lhr;
}

// What axe-core's default rules find in the page as it stands that would
// keep a person from using it (impact serious or critical), one line each.
async function seriousByAxe(page) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  return page.evaluate(async (axe) => {
    if (!window.axe) new Function(axe)();
    const result = await window.axe.run(document);
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, source);
}

module.exports = { launch, lighthouse, seriousByAxe, serve };
