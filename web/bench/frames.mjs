// The game's work per frame in Chromium, for one or more builds of the page side by side: a phone
// (390 x 844 CSS pixels at DPR 2) steps a combo frame by frame, and the time each frame takes
// (the game's update and its drawing calls, without waiting for the screen) is recorded. Builds
// take turns, three rounds each, so a change in the machine's load falls on all of them.
//   node web/bench/frames.mjs --site build-web/site --site build-web/site-O3
import { readFileSync, statSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { basename, join } from "node:path";
import { startServer } from "../serve.mjs";
import { chromium, chromiumFlags, chromiumPath, click, openGame, play, qa } from "../test/browser.mjs";

const args = process.argv.slice(2);
const sites = args.flatMap((a, i) => (a === "--site" && i + 1 < args.length ? [args[i + 1]] : []));
if (sites.length === 0) {
  console.error("usage: node web/bench/frames.mjs --site DIR [--site DIR ...]");
  process.exit(2);
}
const ROUNDS = 3;
const FRAMES = 240;
const SETUP = ["wait 0.8", "press ButtonPlay", "wait 0.6", "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1"];

const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumFlags() });
const times = sites.map(() => []);
try {
  for (let round = 0; round < ROUNDS; ++round)
    for (const [i, site] of sites.entries()) {
      const server = await startServer({ root: site, port: 0 });
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      const page = await context.newPage();
      await openGame(page, `http://127.0.0.1:${server.address().port}/?qa=1&seed=3&step=1`);
      await play(page, SETUP, { stepped: true });
      await click(page, await qa(page, "tap 2 4"), { stepped: true });
      times[i].push(...(await page.evaluate((n) => {
        const out = [];
        for (let f = 0; f < n; ++f) {
          const start = performance.now();
          window.mergeGame.qa("step 1");
          out.push(performance.now() - start);
        }
        return out;
      }, FRAMES)));
      await context.close();
      server.close();
    }
} finally {
  await browser.close();
}

const at = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
console.log("build            wasm raw   wasm gz   frame mean  median    p95");
for (const [i, site] of sites.entries()) {
  const wasm = join(site, "merge-game.wasm");
  const sorted = [...times[i]].sort((a, b) => a - b);
  const mean = sorted.reduce((a, b) => a + b, 0) / sorted.length;
  const raw = statSync(wasm).size, gz = gzipSync(readFileSync(wasm), { level: 9 }).length;
  console.log(`${basename(site).padEnd(16)} ${(raw / 1e6).toFixed(2).padStart(6)} MB ${(gz / 1e6).toFixed(2).padStart(6)} MB ` +
    `${mean.toFixed(2).padStart(8)} ms ${at(sorted, 0.5).toFixed(2).padStart(6)} ms ${at(sorted, 0.95).toFixed(2).padStart(6)} ms`);
}
