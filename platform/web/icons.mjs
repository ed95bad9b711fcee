// The page's icons, made from the title art: the banner's first letter, the M with the
// red running from its feet, on black. PNG for the web app manifest and SVG for the tab.
//
//   node icons.mjs title_image.cpp OUTPUT_FOLDER
// writes magicitems-icon.svg, magicitems-icon-192.png and magicitems-icon-512.png;
//   node icons.mjs title_image.cpp OUTPUT_FOLDER ico
// writes magicitems.ico instead, for the Windows programs: the same icon at 16, 32, 48 and
// 256 pixels, each as a PNG, as Windows has read them since Vista.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const [source, folder, kind] = process.argv.slice(2);
const DarkGrey = [0x55, 0x55, 0x55], Red = [0xaa, 0x00, 0x00];
// Each letter of the drawn banner as up to two parts of a cell, in eighths of its width
// and height: [colour, left, top, right, bottom].
const Parts = {
  "#": [[DarkGrey, 0, 0, 8, 8]],
  "^": [[DarkGrey, 0, 0, 8, 4]],
  "_": [[DarkGrey, 0, 4, 8, 8]],
  "[": [[DarkGrey, 0, 0, 4, 8]],
  "]": [[DarkGrey, 4, 0, 8, 8]],
  "m": [[DarkGrey, 0, 0, 8, 4], [Red, 0, 4, 8, 8]],
  "R": [[Red, 0, 0, 8, 8]],
  "v": [[Red, 0, 0, 8, 4]],
  "o": [[Red, 0, 4, 8, 8]],
};
// The letter M and the drops below it, in banner rows and columns.
const FirstRow = 1, LastRow = 12, FirstColumn = 2, LastColumn = 8;

const text = fs.readFileSync(source, "utf8");
const banner = text.slice(text.indexOf("BannerRows"));
const rows = Array.from(banner.matchAll(/^\s*"([^"]*)",/gm), (m) => m[1]);
if (rows.length < LastRow + 1) throw new Error(`${source}: no banner rows found`);

// The letter's rectangles in a square of `size`, a cell 1 wide and 2 high, centred.
function rectangles(size) {
  const columns = LastColumn - FirstColumn + 1, lines = LastRow - FirstRow + 1;
  const cell = (size * 0.8) / (2 * lines);
  const left = (size - columns * cell) / 2, top = (size - 2 * lines * cell) / 2;
  const found = [];
  for (let r = FirstRow; r <= LastRow; ++r) {
    for (let c = FirstColumn; c <= LastColumn; ++c) {
      for (const [colour, x0, y0, x1, y1] of Parts[rows[r][c]] || []) {
        const x = left + (c - FirstColumn) * cell, y = top + (r - FirstRow) * 2 * cell;
        found.push({ colour, x: x + (x0 * cell) / 8, y: y + (y0 * 2 * cell) / 8,
                     width: ((x1 - x0) * cell) / 8, height: ((y1 - y0) * 2 * cell) / 8 });
      }
    }
  }
  return found;
}

function svg() {
  const hex = (colour) => `#${colour.map((v) => v.toString(16).padStart(2, "0")).join("")}`;
  const parts = rectangles(64).map((r) =>
    `<rect x="${r.x}" y="${r.y}" width="${r.width}" height="${r.height}" fill="${hex(r.colour)}"/>`);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" shape-rendering="crispEdges">` +
         `<rect width="64" height="64" fill="#000000"/>${parts.join("")}</svg>\n`;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, "latin1");
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, tail]);
}

// RGB, or with `alpha` RGBA with every pixel opaque, as an icon's images are.
function png(size, alpha = false) {
  const channels = alpha ? 4 : 3;
  const pixels = Buffer.alloc(size * size * channels);
  const black = alpha ? [0, 0, 0, 0xff] : [0, 0, 0];
  for (let i = 0; i < size * size; ++i) pixels.set(black, channels * i);
  for (const r of rectangles(size)) {
    for (let y = Math.round(r.y); y < Math.round(r.y + r.height); ++y) {
      for (let x = Math.round(r.x); x < Math.round(r.x + r.width); ++x) {
        pixels.set(alpha ? [...r.colour, 0xff] : r.colour, channels * (y * size + x));
      }
    }
  }
  // Each row with filter type 0 in front.
  const line = channels * size;
  const raw = Buffer.alloc(size * (line + 1));
  for (let y = 0; y < size; ++y) pixels.copy(raw, y * (line + 1) + 1, y * line, (y + 1) * line);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = alpha ? 6 : 2;  // RGBA or RGB
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
                        chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(raw, { level: 9 })),
                        chunk("IEND", Buffer.alloc(0))]);
}

// Written only when changed, so the page is not put together again for nothing.
function put(name, bytes) {
  const file = path.join(folder, name);
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(bytes))) return;
  fs.writeFileSync(file, bytes);
}
// An icon file: its header, a line per image (256 is written as 0), then the images.
function ico(sizes) {
  const images = sizes.map((size) => png(size, true));
  const head = Buffer.alloc(6 + 16 * sizes.length);
  head.writeUInt16LE(1, 2);  // an icon
  head.writeUInt16LE(sizes.length, 4);
  let offset = head.length;
  sizes.forEach((size, i) => {
    const entry = 6 + 16 * i;
    head[entry] = head[entry + 1] = size >= 256 ? 0 : size;
    head.writeUInt16LE(1, entry + 4);  // planes
    head.writeUInt16LE(32, entry + 6);  // bits per pixel
    head.writeUInt32LE(images[i].length, entry + 8);
    head.writeUInt32LE(offset, entry + 12);
    offset += images[i].length;
  });
  return Buffer.concat([head, ...images]);
}

if (kind === "ico") {
  put("magicitems.ico", ico([16, 32, 48, 256]));
} else {
  put("magicitems-icon.svg", svg());
  for (const size of [192, 512]) put(`magicitems-icon-${size}.png`, png(size));
}
