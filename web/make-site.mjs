// Finishes the web page after the game is linked: draws the home-screen icons, writes the web app
// manifest, and writes index.html and the service worker with the content hash of every file the
// page loads. The page asks for each file as "name?v=HASH", so a browser or the service worker can
// keep it for good, and a new build (new hashes) replaces exactly the files that changed.
//   node web/make-site.mjs --site build-web/site --source web
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error(`make-site: ${name} is missing`);
  return args[i + 1];
};
const SITE = option("--site");
const SOURCE = option("--source");

// ---- Icons: the game's tiles, drawn here (rounded squares with blocky digits). ----

const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function png(width, height, rgba) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "ascii");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
    chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

const DIGITS = {  // 3 x 5 cells
  1: ["010", "110", "010", "010", "111"],
  2: ["111", "001", "111", "100", "111"],
  3: ["111", "001", "011", "001", "111"],
  4: ["101", "101", "111", "001", "001"],
};
const hex = (h) => [(h >> 16) & 255, (h >> 8) & 255, h & 255];

// A square icon of i_Size pixels. i_Safe: the share of the width the tiles keep clear of the edge
// (maskable icons are cut to a circle by some launchers).
function drawIcon(size, safe) {
  const rgba = Buffer.alloc(size * size * 4);
  const background = hex(0x23204a);
  const tiles = [[0x4da3f5, 1], [0x4cd964, 2], [0xffa020, 4], [0xffd23f, 3]];
  const inner = size * (1 - 2 * safe), gap = inner * 0.06, tile = (inner - gap) / 2, radius = tile * 0.2;
  // Coverage of a rounded square, sampled 4 x 4 per pixel for smooth edges.
  const inRounded = (px, py, x0, y0, w) => {
    const dx = Math.max(x0 + radius - px, 0, px - (x0 + w - radius));
    const dy = Math.max(y0 + radius - py, 0, py - (y0 + w - radius));
    return px >= x0 && px <= x0 + w && py >= y0 && py <= y0 + w && dx * dx + dy * dy <= radius * radius;
  };
  for (let y = 0; y < size; ++y)
    for (let x = 0; x < size; ++x) {
      let colour = background;
      for (let i = 0; i < 4; ++i) {
        const x0 = size * safe + (i % 2) * (tile + gap), y0 = size * safe + Math.floor(i / 2) * (tile + gap);
        let hits = 0;
        for (let s = 0; s < 16; ++s) if (inRounded(x + ((s % 4) + 0.5) / 4, y + (Math.floor(s / 4) + 0.5) / 4, x0, y0, tile)) ++hits;
        if (hits === 0) continue;
        let face = hex(tiles[i][0]);
        const cell = tile / 9, gx = Math.floor((x - x0 - 3 * cell) / cell), gy = Math.floor((y - y0 - 2 * cell) / cell);
        const glyph = DIGITS[tiles[i][1]];
        if (gx >= 0 && gx < 3 && gy >= 0 && gy < 5 && glyph[gy][gx] === "1") face = [255, 255, 255];
        colour = colour.map((c, k) => Math.round(c + ((face[k] - c) * hits) / 16));
      }
      const o = (y * size + x) * 4;
      rgba[o] = colour[0];
      rgba[o + 1] = colour[1];
      rgba[o + 2] = colour[2];
      rgba[o + 3] = 255;
    }
  return png(size, size, rgba);
}

writeFileSync(join(SITE, "icon-192.png"), drawIcon(192, 0.12));
writeFileSync(join(SITE, "icon-512.png"), drawIcon(512, 0.12));
writeFileSync(join(SITE, "icon-maskable-512.png"), drawIcon(512, 0.2));

// ---- The manifest: installs to the home screen, opens full screen in portrait. ----

const hashOf = (file) => createHash("sha256").update(readFileSync(join(SITE, file))).digest("hex").slice(0, 16);
const versioned = (file) => `${file}?v=${hashOf(file)}`;
const manifest = {
  name: "Merge Numbers",
  short_name: "Merge",
  description: "Tap numbers, merge three alike, climb to the highest tile.",
  start_url: "./",
  scope: "./",
  display: "fullscreen",
  display_override: ["fullscreen", "standalone"],
  orientation: "portrait",
  background_color: "#23204a",
  theme_color: "#23204a",
  icons: [
    { src: versioned("icon-192.png"), sizes: "192x192", type: "image/png", purpose: "any" },
    { src: versioned("icon-512.png"), sizes: "512x512", type: "image/png", purpose: "any" },
    { src: versioned("icon-maskable-512.png"), sizes: "512x512", type: "image/png", purpose: "maskable" },
  ],
};
writeFileSync(join(SITE, "manifest.webmanifest"), JSON.stringify(manifest, null, 2) + "\n");

// ---- index.html and the service worker, with the files' hashes. ----

const files = ["merge-game.js", "merge-game.wasm", "merge-game.data", "manifest.webmanifest", "icon-192.png", "icon-512.png",
  "icon-maskable-512.png"];
const hashes = Object.fromEntries(files.map((f) => [f, hashOf(f)]));
let page = readFileSync(join(SOURCE, "index.html"), "utf8").replace("/*MERGE_FILES*/{}", JSON.stringify(hashes));
for (const f of files) page = page.replaceAll(`href="${f}"`, `href="${f}?v=${hashes[f]}"`);
if (page.indexOf(hashes["merge-game.js"]) < 0) throw new Error("make-site: index.html has no /*MERGE_FILES*/{} to fill");
writeFileSync(join(SITE, "index.html"), page);
const build = createHash("sha256").update(JSON.stringify(hashes)).update(page).digest("hex").slice(0, 16);
const precache = ["./", ...files.map((f) => `${f}?v=${hashes[f]}`)];
const worker = readFileSync(join(SOURCE, "sw.js"), "utf8").replace('"/*MERGE_BUILD*/"', JSON.stringify(build))
  .replace("/*MERGE_PRECACHE*/[]", JSON.stringify(precache));
writeFileSync(join(SITE, "sw.js"), worker);
console.log(`web page ${build}: ${files.map((f) => `${f} ${hashes[f].slice(0, 8)}`).join(", ")}`);
