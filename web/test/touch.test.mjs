// A finger on a 360 x 640 phone held upright: every control the screens show has a touch area of at
// least 44 x 44 CSS pixels and no two overlap (as the page's own input reports them), and a real
// touch just beside a small button's picture, inside its touch area, presses it.
//   node web/test/touch.test.mjs --site build-web/site --out build-web/test-output-touch
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { startServer } from "../serve.mjs";
import { OUT, SITE, chromium, chromiumFlags, chromiumPath, click, openGame, play, qa } from "./browser.mjs";

const MIN_CSS = 44;
// Each screen: how to get there from the one before, and how to leave it.
const SCREENS = [
  { name: "welcome", to: ["wait 0.8"] },
  { name: "game", to: ["press ButtonPlay", "wait 0.8"] },
  { name: "coins reward", to: ["board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1", "tap 2 4", "rest", "wait 1.5"],
    leave: ["press CongratulationCoinsController.ClaimSimpleDown", "wait 3"] },
  { name: "settings", to: ["press ButtonOnOff", "wait 0.8"], leave: ["press SettingsPanel.DownClose", "wait 0.8"] },
  { name: "tasks", to: ["press TaskButtonRoot", "wait 0.8"] },
];

const overlap = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
const within = (a, b) => a[0] >= b[0] && a[1] >= b[1] && a[0] + a[2] <= b[0] + b[2] && a[1] + a[3] <= b[1] + b[3];

test("every control is at least 44 x 44 CSS pixels to a finger, and a touch beside a small one presses it", { timeout: 180000 }, async (t) => {
  rmSync(OUT, { recursive: true, force: true });
  mkdirSync(OUT, { recursive: true });
  const server = await startServer({ root: SITE, port: 0 });
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumFlags() });
  t.after(async () => {
    await browser.close();
    server.close();
  });
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const opened = await openGame(page, `http://127.0.0.1:${server.address().port}/?qa=1&seed=3&step=1`);
  const run = (lines) => play(page, lines, { stepped: true, touch: true });
  const problems = [];
  let areas = [];
  for (const screen of SCREENS) {
    await run(screen.to);
    await page.screenshot({ path: join(OUT, `${screen.name.replace(/ /g, "-")}.png`) });
    const answer = await qa(page, "touch");
    assert.equal(answer.pixelRatio, 2);
    areas = answer.areas;
    assert.ok(areas.length > 0, `${screen.name}: something to press`);
    const css = (r) => r.map((v) => v / answer.pixelRatio);
    for (const a of areas) {
      const [, , w, h] = css(a.touch);
      if (w < MIN_CSS - 0.5 || h < MIN_CSS - 0.5) problems.push(`${screen.name}: ${a.name} ${w.toFixed(1)}x${h.toFixed(1)} CSS px`);
    }
    for (let i = 0; i < areas.length; ++i)
      for (let j = i + 1; j < areas.length; ++j) {
        const [a, b] = [areas[i], areas[j]];
        if (!within(a.picture, b.picture) && !within(b.picture, a.picture) && overlap(a.touch, b.touch))
          problems.push(`${screen.name}: ${a.name} and ${b.name} overlap`);
      }
    const smallest = Math.min(...areas.map((a) => Math.min(...css(a.picture).slice(2))));
    console.log(`# ${screen.name}: ${areas.length} controls, smallest picture ${smallest.toFixed(1)} CSS px`);
    if (screen.leave) await run(screen.leave);
  }
  assert.deepEqual(problems, []);

  // The task list's close button: a touch in its margin, off its picture, closes the list.
  const close = areas.find((a) => a.name === "ScreenTasks.Close");
  assert.ok(close, "the task list shows its close button");
  const [px, py, pw, ph] = close.picture;
  const [tx, ty, tw, th] = close.touch;
  const margins = [[tx - px, { x: (tx + px) / 2, y: py + ph / 2 }], [px + pw - (tx + tw), { x: (px + pw + tx + tw) / 2, y: py + ph / 2 }],
    [ty - py, { x: px + pw / 2, y: (ty + py) / 2 }], [py + ph - (ty + th), { x: px + pw / 2, y: (py + ph + ty + th) / 2 }]];
  const [margin, beside] = margins.sort((a, b) => a[0] - b[0])[0];
  assert.ok(margin < -4, `the close button's picture is smaller than its touch area (${JSON.stringify(close)})`);
  await click(page, beside, { stepped: true, touch: true });
  await run(["wait 0.8"]);
  assert.ok((await qa(page, "press ScreenTasks.Close")).error, "the touch beside the close button closed the list");
  assert.deepEqual(opened.problems, []);
});
