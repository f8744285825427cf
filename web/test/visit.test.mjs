// The page a phone keeps: the first visit on a 10 Mbps / 40 ms connection (what it sends, when the
// first frame shows), the second visit from the kept files (a few kilobytes), a reload with no
// network that still plays, a new build taken up on the next visit with the old files let go, and
// a manifest the browser finds installable (full screen, portrait, icons).
//   node web/test/visit.test.mjs --site build-web/site --out build-web/test-output
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { startServer } from "../serve.mjs";
import { OUT, SITE, openGame, play, qa, snapshot, startProfile, traceLines } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const PAGE_FILES = ["index.html", "merge-game.js", "merge-game.wasm", "merge-game.data"];
const PLAY = ["wait 0.8", "press ButtonPlay", "wait 0.6", "board 1 2 3 4 1  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  2 2c 1 4 5", "tap 2 0", "rest"];

// Serves a copy of the page and counts every byte it sends.
async function serveCopy(dir) {
  const server = await startServer({ root: dir, port: 0 });
  const sockets = new Set();
  let closed = 0;
  server.on("connection", (s) => {
    sockets.add(s);
    s.on("close", () => { closed += s.bytesWritten; sockets.delete(s); });
  });
  return {
    server,
    url: `http://127.0.0.1:${server.address().port}/`,
    sent: () => closed + [...sockets].reduce((n, s) => n + s.bytesWritten, 0),
    stop: () => { server.closeAllConnections(); server.close(); },
  };
}

const kept = (page) => page.evaluate(async () => {
  const cache = await caches.open("merge-game-files");
  return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1) + new URL(r.url).search);
});
const workerReady = (page) => page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  for (let i = 0; i < 200 && !navigator.serviceWorker.controller; ++i) await new Promise((r) => setTimeout(r, 25));
  return !!navigator.serviceWorker.controller;
});

test("the page is kept: fast second visit, offline play, new builds, installable", { timeout: 240000 }, async (t) => {
  const out = join(OUT, "visit");
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const site = join(out, "site");
  cpSync(SITE, site, { recursive: true });
  let host = await serveCopy(site);
  // A profile of its own: the browser offers installing only outside private windows.
  const profile = await startProfile(join(out, "profile"));
  t.after(async () => {
    await profile.close();
    host.stop();
  });
  const context = profile.context;
  // A phone's screen: 360 x 640 CSS pixels at two device pixels each.
  const phonePage = async () => {
    const p = await context.newPage();
    const cdp = await context.newCDPSession(p);
    await cdp.send("Emulation.setDeviceMetricsOverride", { width: 360, height: 640, deviceScaleFactor: 2, mobile: true });
    return p;
  };
  let page = await phonePage();
  const url = host.url + "?qa=1&seed=7";

  await t.test("first visit on a 10 Mbps / 40 ms connection", async () => {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 40, downloadThroughput: 1250000, uploadThroughput: 1250000 });
    const opened = await openGame(page, url);
    const firstFrame = await page.evaluate(() => window.mergePage.firstFrame);
    const sent = host.sent();
    assert.ok(await workerReady(page), "the service worker looks after the page");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const raw = PAGE_FILES.reduce((n, f) => n + readFileSync(join(site, f)).length, 0);
    console.log(`# first visit: ${(sent / 1e6).toFixed(2)} MB sent (${(raw / 1e6).toFixed(2)} MB of files); first frame ` +
      `${Math.round(opened.wallToFirstFrame)} ms after navigation, ${Math.round(firstFrame)} ms after the page began`);
    assert.deepEqual(opened.problems, []);
    const files = await kept(page);
    for (const f of ["merge-game.js?v=", "merge-game.wasm?v=", "merge-game.data?v="]) assert.ok(files.some((k) => k.startsWith(f)), `${f} is kept`);
  });

  await t.test("the browser finds the page installable: full screen, portrait, icons", async () => {
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const { url: manifestUrl, errors } = await cdp.send("Page.getAppManifest");
    assert.deepEqual(errors, []);
    const manifest = await (await page.request.get(manifestUrl)).json();
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.orientation, "portrait");
    for (const icon of manifest.icons) {
      const response = await page.request.get(new URL(icon.src, manifestUrl).href);
      assert.equal(response.headers()["content-type"], "image/png");
    }
  });

  await t.test("the second visit sends under 10 KB", async () => {
    await page.close();
    const before = host.sent();
    page = await phonePage();
    await openGame(page, url);
    const sent = host.sent() - before;
    console.log(`# second visit: ${sent} bytes sent`);
    assert.ok(sent < 10000, `${sent} bytes`);
  });

  await t.test("with no network a reload plays, and the cash feature stays closed", async () => {
    host.stop();
    await page.reload();
    await page.waitForFunction(() => window.mergeGame && window.mergeGame.ready && window.mergePage.firstFrame > 0, null, { timeout: 60000 });
    await page.screenshot({ path: join(out, "offline.png") });
    // A later launch opens with the promotion panel; closing it shows the welcome screen again.
    await play(page, ["wait 0.8"]);
    const close = await qa(page, "press CrossPromoVid.closeWindow");
    if (!close.error) await play(page, ["press CrossPromoVid.closeWindow"]);
    await play(page, PLAY);
    const events = traceLines(await page.evaluate(() => window.mergeGame.trace()));
    assert.ok(events.some((e) => e.e === "MergeFinishedListeners" && e.MaxMergeCount === 3), "a tap merged three");
    assert.equal((await snapshot(page)).cashWork, false);
  });

  await t.test("a new build is taken up on the next visit and the old files go", async () => {
    const old = await kept(page);
    // The next build: the game's script changed, so its hash, the page and the worker change.
    appendFileSync(join(site, "merge-game.js"), "\n// next build\n");
    execFileSync(process.execPath, [join(here, "..", "make-site.mjs"), "--site", site, "--source", join(here, "..")], { stdio: "ignore" });
    const script = (html) => /"merge-game\.js":"([0-9a-f]+)"/.exec(html)[1];
    const newHash = script(readFileSync(join(site, "index.html"), "utf8"));
    host = await serveCopy(site);
    await page.close();
    const next = await phonePage();
    await openGame(next, host.url + "?qa=1&seed=7");
    const loaded = await next.evaluate(() => [...document.scripts].map((s) => s.src).join(" "));
    assert.match(loaded, new RegExp(`merge-game\\.js\\?v=${newHash}`));
    // The new worker takes over and lets the old build's script go.
    await next.waitForFunction(async (h) => {
      const keys = (await (await caches.open("merge-game-files")).keys()).map((r) => r.url);
      return keys.some((k) => k.includes(h)) && keys.filter((k) => k.includes("merge-game.js?v=")).length === 1;
    }, newHash, { timeout: 30000, polling: 100 });
    const now = await kept(next);
    assert.ok(old.some((k) => k.startsWith("merge-game.js?v=") && !k.includes(newHash)));
    assert.deepEqual(now.filter((k) => k.startsWith("merge-game.wasm")), old.filter((k) => k.startsWith("merge-game.wasm")),
      "the unchanged game code is kept, not fetched again");
    await next.close();
  });
});
