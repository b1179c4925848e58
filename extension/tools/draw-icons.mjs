// Draws the toolbar icons (src/icons/icon-N.png): two bars, the right one taller, on a blue
// rounded square. Run by hand when the design changes; the PNGs are kept in the repository.
import { writeFileSync } from "node:fs";
import { deflateSync } from "node:zlib";

const inRoundedSquare = (x, y) => {
  const r = 0.2;
  const dx = Math.max(0, Math.abs(x - 0.5) - (0.5 - r));
  const dy = Math.max(0, Math.abs(y - 0.5) - (0.5 - r));
  return dx * dx + dy * dy <= r * r;
};
const inBar = (x, y, left, top) => x >= left && x <= left + 0.22 && y >= top && y <= 0.82;
const inArrow = (x, y) => y >= 0.14 && y <= 0.34 && Math.abs(x - 0.67) <= (y - 0.14) * 0.75;

function colour(x, y) {
  if (!inRoundedSquare(x, y)) return [0, 0, 0, 0];
  if (inBar(x, y, 0.2, 0.55) || inBar(x, y, 0.56, 0.38) || inArrow(x, y)) return [255, 255, 255, 255];
  return [31, 95, 191, 255];
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "ascii");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

function png(size) {
  const samples = 4;
  const rows = [];
  for (let py = 0; py < size; py++) {
    const row = Buffer.alloc(1 + 4 * size);
    for (let px = 0; px < size; px++) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const c = colour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size);
          for (let i = 0; i < 4; i++) sum[i] += c[i] * (i < 3 ? c[3] / 255 : 1);
        }
      }
      const alpha = sum[3] / samples ** 2;
      for (let i = 0; i < 3; i++) row[1 + 4 * px + i] = alpha ? Math.round(sum[i] / samples ** 2 / (alpha / 255)) : 0;
      row[1 + 4 * px + 3] = Math.round(alpha);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(Buffer.concat(rows))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

for (const size of [16, 32, 48, 128]) {
  writeFileSync(new URL(`../src/icons/icon-${size}.png`, import.meta.url), png(size));
}
