// Store pages open in a new tab, with Chromium's pop-up blocker on as a player has it: the
// promotion panel's PLAY (shown from the second launch on) and the rate prompt's "Yes" with five
// stars (asked at the sixth level's completion). The store itself is answered by the test.
//   node web/test/store.test.mjs --site build-web/site --out build-web/test-output-store
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { startServer } from "../serve.mjs";
import { OUT, SITE, chromium, chromiumFlags, chromiumPath, openGame, play, traceLines } from "./browser.mjs";

const STORE = "https://play.google.com/store/apps/details?id=";

test("store pages open in a new tab", { timeout: 240000 }, async (t) => {
  rmSync(OUT, { recursive: true, force: true });
  mkdirSync(OUT, { recursive: true });
  const server = await startServer({ root: SITE, port: 0 });
  // Playwright turns the pop-up blocker off by default; a player's browser has it on.
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumFlags(),
    ignoreDefaultArgs: ["--disable-popup-blocking"] });
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const url = `http://127.0.0.1:${server.address().port}/?qa=1&seed=3&step=1`;
  // A small phone at one device pixel per CSS pixel: the rate prompt's rounds step many frames.
  const phone = async () => {
    const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await context.route(`${STORE}*`, (route) => route.fulfill({ contentType: "text/html", body: "<title>Store</title>" }));
    return context;
  };
  const events = async (page) => traceLines(await page.evaluate(() => window.mergeGame.trace()));
  // Presses NAME on a stepped page and returns the tab it opened.
  const pressOpening = async (page, name) => {
    const opened = page.context().waitForEvent("page", { timeout: 10000 });
    await play(page, [`press ${name}`], { stepped: true, touch: true });
    const tab = await opened;
    await tab.waitForLoadState();
    return tab;
  };

  await t.test("the promotion's PLAY opens the other game's store page", async () => {
    const context = await phone();
    const page = await context.newPage();
    await openGame(page, url);
    await play(page, ["wait 1"], { stepped: true });
    await page.close();
    // The second launch shows the panel.
    const again = await context.newPage();
    await openGame(again, url);
    await play(again, ["wait 1.5"], { stepped: true });
    assert.ok((await events(again)).some((e) => e.e === "CrossPromoShown"), "the panel shows on the second launch");
    await again.screenshot({ path: join(OUT, "promotion.png") });
    const tab = await pressOpening(again, "CrossPromoVid.onPlay");
    assert.equal(tab.url(), `${STORE}com.varnok.numbertiles`);
    assert.equal(await tab.evaluate(() => window.opener), null, "the store's tab cannot reach the game's page");
    await play(again, ["wait 0.2"], { stepped: true });
    assert.ok((await events(again)).some((e) => JSON.stringify(e).includes("OpenCrossPromoUrlStore")), "the opening is reported");
    await context.close();
  });

  await t.test("rate-us Yes with five stars opens the game's store page", async () => {
    const context = await phone();
    const page = await context.newPage();
    await openGame(page, url);
    await play(page, ["wait 0.6", "press ButtonPlay", "wait 0.6"], { stepped: true });
    // A new highest number a round, each taken plainly on its reward screen, until the sixth
    // level's completion asks for the prompt (a refill may add a level of its own).
    for (let h = 5; h < 12 && !(await events(page)).some((e) => e.e === "RateUsShown"); ++h) {
      await play(page, [`board ${h} ${h} ${h - 1} 1 2  1 2 1 2 1  2 1 2 1 2  1 2 1 2 1  2 1 2 1 2`, "tap 2 4", "rest", "wait 1.5",
        "press CongratulationCoinsController.ClaimSimpleDown", "wait 3"], { stepped: true });
    }
    assert.ok((await events(page)).some((e) => e.e === "RateUsShown"), "the prompt shows");
    await play(page, ["wait 1", "press RateUsPopUp.StarButtonOnClick5", "wait 0.2"], { stepped: true, touch: true });
    await page.screenshot({ path: join(OUT, "rate-us.png") });
    const tab = await pressOpening(page, "RateUsPopUp.ButtonYesOnClick");
    assert.equal(tab.url(), `${STORE}com.varnok.mergeboard`);
    await play(page, ["wait 0.2"], { stepped: true });
    const all = await events(page);
    assert.ok(all.some((e) => e.e === "RateUsAnswer" && e.Answer === "Yes" && e.Stars === 5));
    assert.ok(all.some((e) => JSON.stringify(e).includes("OpenStoreURL")), "the opening is reported");
    await context.close();
  });
});
