// Plays web/test/play.txt on the web page in Debian's headless Chromium and checks what a player
// would: PLAY opens the board, a tap merges three tiles and its coin reaches the counter, a tap
// that merges nothing costs health, the page looks like the headless runner's picture of the same
// game, a reload keeps the coins, a second tab refuses to start, and a phone's touch plays too.
//   node web/test/play.test.mjs --site build-web/site --game build/merge-game --out build-web/test-output
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash, X509Certificate } from "node:crypto";
import { createServer as createHttpsServer } from "node:https";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { startServer } from "../serve.mjs";
import { OUT, SITE, chromium, chromiumFlags, chromiumPath, gameTime, openGame, option, play, qa, toPage, traceLines, waitGameSeconds } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const GAME = resolve(option("--game", "build/merge-game"));
const SCRIPT = join(here, "play.txt");
const SEED = 7;
const SIZE = { width: 540, height: 960 };

// Same within this much per colour channel, and at most this share of the board's pixels may
// differ beyond it (a wrong digit on one tile is about 0.5% of the board).
const CHANNEL_TOLERANCE = 40;
const BOARD_MISMATCH_LIMIT = 0.002;

function scriptLines() {
  return readFileSync(SCRIPT, "utf8")
    .split("\n")
    .map((l) => l.replace(/#.*/, "").trim())
    .filter((l) => l.length > 0);
}

function lastBoard(events) {
  const boards = events.filter((e) => e.e === "Board");
  assert.ok(boards.length > 0, "the trace has a board snapshot");
  const { f, t, e, ...state } = boards[boards.length - 1];
  return state;
}

// A development HTTPS service on this machine with a certificate made for the run. Chromium trusts
// exactly that certificate's key through its flag; nothing in the game turns checks off. It
// answers the page's origin with CORS headers; /slow never answers.
function startDevService(dir) {
  const key = join(dir, "dev-key.pem"), cert = join(dir, "dev-cert.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "1",
    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"], { stdio: "ignore" });
  const pem = readFileSync(cert);
  const spki = new X509Certificate(pem).publicKey.export({ type: "spki", format: "der" });
  const server = createHttpsServer({ key: readFileSync(key), cert: pem }, (request, response) => {
    const headers = { "Access-Control-Allow-Origin": request.headers.origin || "null", Vary: "Origin",
      "Access-Control-Allow-Headers": "content-type", "Content-Type": "application/json" };
    if (request.method === "OPTIONS") return response.writeHead(204, headers).end();
    if (request.url === "/slow") return;  // the page's time-out ends it
    response.writeHead(200, headers).end(JSON.stringify({ answer: "hello from the service" }));
  });
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done({ server, spki: createHash("sha256").update(spki).digest("base64") })));
}

async function launch(trustedSpki) {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumFlags([`--ignore-certificate-errors-spki-list=${trustedSpki}`]) });
}

async function waitForSaved(page) {
  await page.waitForFunction(() => !window.Module.mergeData.changed && !window.Module.mergeData.syncing, null, { timeout: 10000 });
}

// Pixels of two PNG files compared inside a rectangle, decoded by the browser itself.
async function comparePictures(page, webPng, headlessPng, rect) {
  return page.evaluate(
    async ({ a, b, rect, tolerance }) => {
      const load = async (base64) => createImageBitmap(await (await fetch("data:image/png;base64," + base64)).blob());
      const pixels = (image) => {
        const c = new OffscreenCanvas(image.width, image.height);
        const g = c.getContext("2d");
        g.drawImage(image, 0, 0);
        return g.getImageData(0, 0, image.width, image.height);
      };
      const [ia, ib] = [await load(a), await load(b)];
      if (ia.width !== ib.width || ia.height !== ib.height) return { sizeA: [ia.width, ia.height], sizeB: [ib.width, ib.height] };
      const [pa, pb] = [pixels(ia), pixels(ib)];
      const count = (r) => {
        let differ = 0, total = 0;
        for (let y = Math.max(0, r.y0); y < Math.min(ia.height, r.y1); ++y)
          for (let x = Math.max(0, r.x0); x < Math.min(ia.width, r.x1); ++x) {
            const i = (y * ia.width + x) * 4;
            ++total;
            // Matches when a pixel of the other picture within one pixel matches (edges smoothed
            // by the GPU land a fraction of a pixel away from the software renderer's).
            let matched = false;
            for (let dy = -1; dy <= 1 && !matched; ++dy)
              for (let dx = -1; dx <= 1 && !matched; ++dx) {
                const xx = Math.min(ia.width - 1, Math.max(0, x + dx)), yy = Math.min(ia.height - 1, Math.max(0, y + dy));
                const j = (yy * ia.width + xx) * 4;
                matched = Math.abs(pa.data[i] - pb.data[j]) <= tolerance && Math.abs(pa.data[i + 1] - pb.data[j + 1]) <= tolerance &&
                  Math.abs(pa.data[i + 2] - pb.data[j + 2]) <= tolerance;
              }
            if (!matched) ++differ;
          }
        return differ / Math.max(1, total);
      };
      return { board: count(rect), whole: count({ x0: 0, y0: 0, x1: ia.width, y1: ia.height }) };
    },
    { a: webPng.toString("base64"), b: headlessPng.toString("base64"), rect, tolerance: CHANNEL_TOLERANCE },
  );
}

test("the web page plays a whole game in Chromium", { timeout: 240000 }, async (t) => {
  rmSync(OUT, { recursive: true, force: true });
  mkdirSync(OUT, { recursive: true });

  // The reference: the headless runner plays the same script with the same seed.
  const headlessData = join(OUT, "headless-data");
  const headlessTrace = join(OUT, "headless-trace.jsonl");
  const headlessPng = join(OUT, "headless.png");
  execFileSync(GAME, ["--headless", "--seed", String(SEED), "--data-dir", headlessData, "--script", SCRIPT, "--trace", headlessTrace,
    "--screenshot", headlessPng, "--size", `${SIZE.width}x${SIZE.height}`], { stdio: ["ignore", "ignore", "inherit"] });
  const reference = lastBoard(traceLines(readFileSync(headlessTrace, "utf8")));

  const server = await startServer({ root: SITE, port: 0 });
  const service = await startDevService(OUT);
  const browser = await launch(service.spki);
  t.after(async () => {
    await browser.close();
    server.close();
    service.server.closeAllConnections();
    service.server.close();
  });
  const url = `http://127.0.0.1:${server.address().port}/?qa=1&seed=${SEED}`;
  const steppedUrl = url + "&step=1";
  const context = await browser.newContext({ viewport: SIZE, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const opened = await openGame(page, steppedUrl);
  const firstFrame = await page.evaluate(() => window.mergePage.firstFrame);

  await play(page, scriptLines(), { stepped: true });
  const events = traceLines(await page.evaluate(() => window.mergeGame.trace()));
  writeFileSync(join(OUT, "web-trace.jsonl"), events.map((e) => JSON.stringify(e)).join("\n") + "\n");

  await t.test("a tap merges three tiles and its coin lands on the counter", () => {
    const merged = events.find((e) => e.e === "MergeFinishedListeners" && e.MaxMergeCount === 3);
    assert.ok(merged, "a merge of three");
    assert.ok(events.some((e) => e.e === "CoinPickUpListeners" && e.CoinAdd === 1), "the coin reached the counter");
  });
  await t.test("a tap that merges nothing costs a health point", () => {
    assert.ok(events.some((e) => e.e === "UpdatedListeners" && e.Health === 4 && e.Add === -1));
  });
  await t.test("the board ends as the headless runner's does", () => {
    assert.deepEqual(lastBoard(events), reference);
  });

  await t.test("the page looks like the headless picture of the same game", async () => {
    const shot = await page.screenshot({ path: join(OUT, "web.png") });
    const a = await qa(page, "tap 0 0"), b = await qa(page, "tap 4 4");
    const half = (b.x - a.x) / 8;
    const rect = { x0: Math.round(a.x - half), x1: Math.round(b.x + half), y0: Math.round(b.y - half), y1: Math.round(a.y + half) };
    const diff = await comparePictures(page, shot, readFileSync(headlessPng), rect);
    console.log(`# picture: ${(100 * diff.board).toFixed(2)}% of the board and ${(100 * diff.whole).toFixed(2)}% of the frame differ `);
    assert.ok(diff.board <= BOARD_MISMATCH_LIMIT, JSON.stringify(diff));
  });

  await t.test("a second tab on the same saved game refuses to start", async () => {
    const second = await context.newPage();
    await second.goto(steppedUrl);
    await second.waitForFunction(() => window.mergePage && window.mergePage.refused, null, { timeout: 10000 });
    assert.match(await second.textContent("#message"), /already open in another tab/);
    await second.close();
  });

  await t.test("web requests go through the browser's fetch: https only, with a time-out", async () => {
    const base = `https://127.0.0.1:${service.server.address().port}`;
    const fetched = async (address) => {
      await qa(page, `fetch ${address}`);
      await page.waitForFunction(() => { window.mergeGame.qa("step 1"); return !window.mergeGame.qa("fetched").pending; }, null, { timeout: 10000, polling: 20 });
      return qa(page, "fetched");
    };
    const ok = await fetched(`${base}/hello`);
    assert.equal(ok.status, 200, ok.error);
    assert.deepEqual(JSON.parse(ok.body), { answer: "hello from the service" });
    const plain = await fetched(`http://127.0.0.1:${service.server.address().port}/hello`);
    assert.equal(plain.status, 0);
    assert.match(plain.error, /only https/);
    const slow = await fetched(`${base}/slow`);
    assert.equal(slow.status, 0);
    assert.equal(slow.timedOut, true);
  });

  await t.test("a reload finds the coins kept", async () => {
    await waitForSaved(page);
    await page.reload();
    await page.waitForFunction(() => window.mergeGame && window.mergeGame.ready, null, { timeout: 60000 });
    await qa(page, "snapshot");
    const after = lastBoard(traceLines(await page.evaluate(() => window.mergeGame.trace())));
    assert.equal(after.coinCount, reference.coinCount);
    assert.ok(after.coinCount > 0);
  });

  await t.test("a phone's touch plays in portrait, and the board stays in view sideways", async () => {
    const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const p = await phone.newPage();
    await openGame(p, url);
    const audioState = () => p.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext ? window.Module.SDL2.audioContext.state : "none"));
    const before = await audioState();
    const lines = scriptLines();
    await play(p, [...lines.slice(0, lines.indexOf("rest") + 1), "wait 1"], { touch: true });
    const touched = traceLines(await p.evaluate(() => window.mergeGame.trace()));
    writeFileSync(join(OUT, "phone-trace.jsonl"), touched.map((e) => JSON.stringify(e)).join("\n") + "\n");
    await p.screenshot({ path: join(OUT, "phone.png") });

    // Turned sideways, the board stays whole in view.
    await p.setViewportSize({ width: 844, height: 390 });
    await waitGameSeconds(p, 0.3);
    const canvas = await p.evaluate(() => ({ w: document.getElementById("canvas").width, h: document.getElementById("canvas").height }));
    assert.deepEqual(canvas, { w: 844 * 2, h: 390 * 2 });
    for (const corner of ["tap 0 0", "tap 4 4"]) {
      const c = await qa(p, corner);
      assert.ok(c.x > 0 && c.x < canvas.w && c.y > 0 && c.y < canvas.h, `${corner} at ${JSON.stringify(c)} in ${JSON.stringify(canvas)}`);
    }
    assert.ok(touched.some((e) => e.e === "MergeFinishedListeners" && e.MaxMergeCount === 3), "the touches pressed PLAY and merged");
    // Headless Chromium lets audio start without a gesture, so only the end state is seen here.
    assert.ok(["suspended", "running"].includes(before), before);
    assert.equal(await audioState(), "running", "the game's sound runs after the first touch");

    // A hidden tab holds the game: its time stands still until the tab shows again.
    const setHidden = (hidden) => p.evaluate((h) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    await setHidden(true);
    const held = await gameTime(p);
    await p.waitForTimeout(400);
    assert.equal(await gameTime(p), held, "no frames while hidden");
    await setHidden(false);
    await waitGameSeconds(p, 0.2);
    const paused = traceLines(await p.evaluate(() => window.mergeGame.trace())).filter((e) => e.e === "Analytics" && /ApplicationPause/.test(JSON.stringify(e)));
    assert.ok(paused.length >= 2, "the pause and the return are reported");
    await phone.close();
  });

  assert.deepEqual(opened.problems, []);
  const bytes = ["merge-game.wasm", "merge-game.js", "merge-game.data", "index.html"].map((f) => readFileSync(join(SITE, f)).length);
  console.log(`# page: ${(bytes.reduce((x, y) => x + y, 0) / 1048576).toFixed(2)} MiB to download; first frame ${Math.round(firstFrame)} ms after the page started (${opened.wallToFirstFrame} ms from navigation)`);
});
