// Made for thumbs: the first tap on PLAY starts the game, a phone held sideways is asked to turn,
// the canvas is backed by at most two device pixels per CSS pixel, and the frame times at device
// pixel ratios 1, 2 and 3 during a combo (printed, not judged: the machine's load decides them).
//   node web/test/thumbs.test.mjs --site build-web/site --out build-web/test-output
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { startServer } from "../serve.mjs";
import { OUT, SITE, chromium, chromiumFlags, chromiumPath, openGame, play, qa, sleep, toPage, traceLines } from "./browser.mjs";

const PHONE = { width: 360, height: 640 };
const COMBO = ["wait 0.8", "press ButtonPlay", "wait 0.6", "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1"];

test("the page is made for thumbs", { timeout: 240000 }, async (t) => {
  const out = join(OUT, "thumbs");
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const server = await startServer({ root: SITE, port: 0 });
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumFlags() });
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const base = `http://127.0.0.1:${server.address().port}/?qa=1&seed=3`;
  const phone = (dpr, size = PHONE) => browser.newContext({ viewport: size, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });

  await t.test("the first tap on PLAY, as soon as PLAY shows, starts the game", async () => {
    const context = await phone(2);
    const page = await context.newPage();
    await openGame(page, base);
    const at = await toPage(page, await qa(page, "press ButtonPlay"));
    // PLAY shows when its green is drawn where it will be pressed.
    let shown = false;
    for (let i = 0; i < 200 && !shown; ++i) {
      const shot = await page.screenshot({ clip: { x: at.x - 1, y: at.y + 12, width: 2, height: 2 } });
      const pixel = await page.evaluate(async (b64) => {
        const image = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
        const c = new OffscreenCanvas(image.width, image.height);
        c.getContext("2d").drawImage(image, 0, 0);
        return [...c.getContext("2d").getImageData(0, 0, 1, 1).data];
      }, shot.toString("base64"));
      shown = pixel[1] > pixel[0] + 60 && pixel[1] > 120;
    }
    assert.ok(shown, "PLAY is drawn");
    const cdp = await context.newCDPSession(page);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: at.x, y: at.y }] });
    await sleep(60);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForFunction(() => window.mergeGame.trace().includes('"e":"OnLevelStarted"'), null, { timeout: 10000 });
    await context.close();
  });

  await t.test("a phone held sideways is asked to turn; upright it plays", async () => {
    const context = await phone(2, { width: 640, height: 360 });
    const page = await context.newPage();
    await openGame(page, base);
    assert.equal(await page.isVisible("#turn"), true);
    assert.match(await page.textContent("#turn"), /Turn your phone upright/);
    await page.screenshot({ path: join(out, "sideways.png") });
    await page.setViewportSize(PHONE);
    assert.equal(await page.isVisible("#turn"), false);
    await context.close();
  });

  await t.test("frame times by device pixel ratio during a combo", async () => {
    const rows = [];
    for (const dpr of [1, 2, 3]) {
      const context = await phone(dpr, { width: 390, height: 844 });
      const page = await context.newPage();
      await openGame(page, base);
      await play(page, COMBO);
      const canvas = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
      assert.deepEqual(canvas, [390 * Math.min(dpr, 2), 844 * Math.min(dpr, 2)], "backed by at most two device pixels per CSS pixel");
      const tap = await toPage(page, await qa(page, "tap 2 4"));
      const frames = page.evaluate(() => new Promise((done) => {
        const times = [];
        const step = (now) => {
          times.push(now);
          if (times.length < 90) requestAnimationFrame(step);
          else done(times.slice(1).map((x, i) => x - times[i]));
        };
        requestAnimationFrame(step);
      }));
      await page.mouse.click(tap.x, tap.y);
      const gaps = (await frames).sort((a, b) => a - b);
      const mean = gaps.reduce((a, b) => a + b, 0) / gaps.length;
      rows.push(`DPR ${dpr}: canvas ${canvas[0]}x${canvas[1]}, frame ${mean.toFixed(1)} ms mean, ${gaps[Math.floor(gaps.length * 0.95)].toFixed(1)} ms p95`);
      const events = traceLines(await page.evaluate(() => window.mergeGame.trace()));
      assert.ok(events.some((e) => e.e === "ComboUpdatedListeners"), "the tap set off a combo");
      await context.close();
    }
    for (const row of rows) console.log(`# ${row}`);
  });
});
