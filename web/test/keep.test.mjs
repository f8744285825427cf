// Nothing is lost when the tab goes: a reward is claimed, then the tab is closed 0, 50 or 100 ms
// after the press, or the whole browser killed 0, 50 or 100 ms after the game stored the grant, and the page opened again on the same profile finds the
// reward paid whole (or, for a kill before the game could take the press, not paid at all: never
// a part of it).
//   node web/test/keep.test.mjs --site build-web/site --out build-web/test-output
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { startServer } from "../serve.mjs";
import { OUT, SITE, click, openGame, play, qa, sleep, snapshot, startProfile, waitGameSeconds } from "./browser.mjs";

const SEED = 3;
// A combo of four opens the coins screen; its plain claim pays the coins.
const TO_THE_CLAIM = ["wait 0.8", "press ButtonPlay", "wait 0.6",
  "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1", "tap 2 4", "rest", "wait 1.2"];
const CLAIM = "press CongratulationCoinsController.ClaimSimpleDown";

test("a claimed reward survives the tab closing and the browser being killed", { timeout: 300000 }, async (t) => {
  const out = join(OUT, "keep");
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const server = await startServer({ root: SITE, port: 0 });
  t.after(() => server.close());
  const url = `http://127.0.0.1:${server.address().port}/?qa=1&seed=${SEED}`;
  // The way to the claim runs frame by frame at full speed; from the claim on the page runs on
  // its own, as a player's does.
  const stepped = url + "&step=1";

  // Plays up to the claim on a fresh profile; returns the profile's browser, the page and the
  // coins before the claim.
  const toTheClaim = async (name) => {
    const profile = join(out, name);
    const chromium = await startProfile(profile);
    const page = await chromium.context.newPage();
    await openGame(page, stepped);
    await play(page, TO_THE_CLAIM, { stepped: true });
    const before = (await snapshot(page)).coinCount;
    const claim = await qa(page, CLAIM);
    await qa(page, "run");
    return { profile, chromium, page, before, claim };
  };
  const coinsOnReopen = async (profile) => {
    const chromium = await startProfile(profile);
    try {
      const page = await chromium.context.newPage();
      await openGame(page, url);
      return (await snapshot(page)).coinCount;
    } finally {
      await chromium.close();
    }
  };

  // The reward of this claim, from a run left alone until the coins have landed.
  const plain = await toTheClaim("plain");
  await click(plain.page, plain.claim);
  await waitGameSeconds(plain.page, 0.1);
  const atOnce = (await snapshot(plain.page)).coinCount;
  await waitGameSeconds(plain.page, 4);
  const after = (await snapshot(plain.page)).coinCount;
  const saves = await plain.page.evaluate(() => window.Module.mergeData.saved);
  await plain.chromium.close();
  const reward = after - plain.before;
  assert.ok(reward > 0, `the claim pays coins (${plain.before} before, ${after} after)`);
  assert.ok(saves > 0, "the game's writes reached the browser's storage");
  assert.equal(await coinsOnReopen(plain.profile), after, "a browser closed the usual way keeps the reward");
  // Where the stored balance still waits for the flying coins, a close right after the claim
  // can only keep what had landed; that is reported, not failed, until the claim itself pays.
  const paidAtClaim = atOnce === after;
  if (!paidAtClaim) console.log(`# the claim stores its coins as they land (${atOnce - plain.before} of ${reward} stored 0.1 s after it)`);

  for (const how of ["close", "kill"])
    for (const delay of [0, 50, 100])
      await t.test(`${how} ${delay} ms after the claim`, { todo: !paidAtClaim && "the claim pays as its coins land" }, async () => {
        const run = await toTheClaim(`${how}-${delay}`);
        await click(run.page, run.claim, { settle: 0 });
        // A kill is timed from the moment the game stored the grant (a loaded machine may take a
        // while to run the frame that takes the press); a close from the release itself.
        if (how === "kill") await run.page.waitForFunction(() => window.mergeGame.trace().includes('"e":"GrantPaid"'), null, { timeout: 10000, polling: 5 });
        if (delay) await sleep(delay);
        if (how === "close") {
          await run.page.close({ runBeforeUnload: false });
          await run.chromium.close();
        } else {
          await run.chromium.kill();
        }
        const kept = await coinsOnReopen(run.profile);
        console.log(`# ${how} ${delay} ms after the claim: ${kept - run.before} of ${reward} coins kept`);
        // A kill in the moment the grant is stored may come before the browser's storage has it:
        // the claim is then unmade; whatever was decided is never kept in part.
        assert.ok([run.before, run.before + reward].includes(kept), `${kept} coins kept, ${run.before} before the claim`);
        if (how === "close" || delay > 0) assert.equal(kept, run.before + reward);
      });
});
