// Draws the page's icon, a console prompt "> _" on black, as a PNG of the
// given size: node icon.cjs SIZE OUT.png
'use strict';

const fs = require('node:fs');
const zlib = require('node:zlib');

const size = Number(process.argv[2]);
const out = process.argv[3];

// The distance from p to the segment from a to b, all in units of the icon.
function distance([px, py], [ax, ay], [bx, by]) {
  const [dx, dy] = [bx - ax, by - ay];
  const t = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}

function inPrompt(p) {
  const [u, v] = p;
  const chevron =
    Math.min(distance(p, [0.22, 0.3], [0.45, 0.5]), distance(p, [0.45, 0.5], [0.22, 0.7])) < 0.045;
  const cursor = u >= 0.53 && u <= 0.79 && v >= 0.63 && v <= 0.71;
  return chevron || cursor;
}

const rows = [];
for (let y = 0; y < size; y++) {
  const row = Buffer.alloc(1 + 3 * size); // filter byte 0, then RGB
  for (let x = 0; x < size; x++) {
    const lit = inPrompt([(x + 0.5) / size, (y + 0.5) / size]);
    row.set(lit ? [0x5f, 0xd7, 0x5f] : [0x11, 0x11, 0x11], 1 + 3 * x);
  }
  rows.push(row);
}

const table = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = table[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header.set([8, 2, 0, 0, 0], 8); // 8 bits, RGB, deflate, no filter set, no interlace
fs.writeFileSync(
  out,
  Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))),
    chunk('IEND', Buffer.alloc(0)),
  ]),
);
