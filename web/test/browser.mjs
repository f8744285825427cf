// What the page's browser tests share: the options they are run with, Chromium started on a
// profile folder of its own (so a test can close it, kill it and start it again on the same saved
// game), the QA hooks of the page and presses with real pointer events.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join, resolve } from "node:path";
import { createRequire } from "node:module";

// playwright-core is installed by scripts/web.sh into the build folder and found through NODE_PATH.
export const { chromium } = createRequire(import.meta.url)("playwright-core");

const args = process.argv.slice(2);
export const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
export const SITE = resolve(option("--site", "build-web/site"));
export const OUT = resolve(option("--out", "build-web/test-output"));
const CHROMIUM = process.env.CHROMIUM || "chromium";

export const chromiumPath = () => execFileSync("sh", ["-c", `command -v ${CHROMIUM}`]).toString().trim();

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export function chromiumFlags(extra = []) {
  const flags = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", ...extra];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  return flags;
}

// Chromium as a player has it: its own process on a profile folder that outlives it. Returns the
// connected browser, its first context and kill(), which ends the process group at once (SIGKILL),
// as a phone ends a browser it needs the memory of.
export async function startProfile(profile) {
  const portFile = join(profile, "DevToolsActivePort");
  rmSync(portFile, { force: true });  // left by the profile's last browser
  const child = spawn(chromiumPath(), [...chromiumFlags(), "--headless", `--user-data-dir=${profile}`, "--remote-debugging-port=0",
    "--no-first-run", "--no-default-browser-check", "--disable-features=Translate", "about:blank"],
  { detached: true, stdio: "ignore" });
  let exited = false;
  child.on("exit", () => { exited = true; });
  for (let i = 0; i < 300 && !existsSync(portFile); ++i) {
    if (exited) throw new Error("Chromium ended before it listened");
    await sleep(50);
  }
  // The file holds the port and the browser's socket path, written once the port listens.
  let port = "";
  for (let i = 0; i < 100 && !port; ++i) {
    port = readFileSync(portFile, "utf8").split("\n")[0].trim();
    if (!port) await sleep(20);
  }
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const context = browser.contexts()[0];
  const gone = new Promise((done) => (exited ? done() : child.on("exit", done)));
  return {
    browser,
    context,
    kill: async () => {
      try { process.kill(-child.pid, "SIGKILL"); } catch (e) { /* already gone */ }
      await gone;
    },
    close: async () => {
      await browser.close().catch(() => {});
      try { process.kill(-child.pid, "SIGTERM"); } catch (e) { /* already gone */ }
      await Promise.race([gone, sleep(5000)]);
      try { process.kill(-child.pid, "SIGKILL"); } catch (e) { /* already gone */ }
      await gone;
    },
  };
}

export async function openGame(page, url, { timeout = 60000 } = {}) {
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  const loadStart = Date.now();
  // A tab closed a moment ago may still hold the saved game's lock: the page then says so, and
  // is opened again once the lock has gone.
  for (let attempt = 0; ; ++attempt) {
    await page.goto(url);
    await page.waitForFunction(() => (window.mergeGame && window.mergeGame.ready && window.mergePage.firstFrame > 0) ||
      (window.mergePage && window.mergePage.refused), null, { timeout });
    if (!(await page.evaluate(() => window.mergePage.refused)) || attempt === 10) break;
    await sleep(300);
  }
  await page.waitForFunction(() => window.mergeGame && window.mergeGame.ready && window.mergePage.firstFrame > 0, null, { timeout: 1000 });
  return { problems, wallToFirstFrame: Date.now() - loadStart };
}

export const qa = (page, line) => page.evaluate((l) => window.mergeGame.qa(l), line);

export function traceLines(text) {
  return text.split("\n").filter((l) => l.trim().length > 0).map((l) => JSON.parse(l));
}

// The game's state as its trace snapshot has it ("Board": coins, score, health ...).
export async function snapshot(page) {
  await qa(page, "snapshot");
  const boards = traceLines(await page.evaluate(() => window.mergeGame.trace())).filter((e) => e.e === "Board");
  assert.ok(boards.length > 0, "the trace has a board snapshot");
  return boards[boards.length - 1];
}

export const gameTime = async (page) => (await qa(page, "time")).time;

export async function waitGameSeconds(page, seconds) {
  const until = (await gameTime(page)) + seconds;
  await page.waitForFunction((u) => window.mergeGame.qa("time").time >= u, until, { timeout: 60000, polling: 20 });
}

// Canvas pixels to page coordinates.
export async function toPage(page, point) {
  assert.ok(!point.error, point.error);
  return page.evaluate(({ x, y }) => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { x: r.left + (x * r.width) / c.width, y: r.top + (y * r.height) / c.height };
  }, point);
}

// Presses a canvas pixel with real pointer events, the mouse (down, 50 ms, up) or with touch a
// finger through the browser's touch input; resolves once the release reached the page. On a
// stepped page one frame runs between press and release, as the headless runner does.
export async function click(page, point, { settle = 50, stepped = false, touch = false } = {}) {
  const p = await toPage(page, point);
  const cdp = touch ? await page.context().newCDPSession(page) : null;
  if (touch) await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: p.x, y: p.y }] });
  else {
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
  }
  if (stepped) await qa(page, "step 1");
  else await sleep(50);
  if (touch) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
  } else await page.mouse.up();
  if (stepped) await qa(page, "step 1");
  else if (settle) await sleep(settle);
}

// Plays script lines. A stepped page (&step=1) runs exactly the frames the lines ask for, as fast as
// it can; otherwise the page runs on its own and waits are in game time.
export async function play(page, lines, { stepped = false, touch = false } = {}) {
  for (const line of lines) {
    const [word, ...rest] = line.split(/\s+/);
    if (word === "wait" && stepped) await qa(page, `step ${Math.round(Number(rest[0]) * 60)}`);
    else if (word === "wait") await waitGameSeconds(page, Number(rest[0]));
    else if (word === "rest" && stepped) {
      for (let i = 0; i < 1800 && !(await qa(page, "step 1")).rest; ++i);
    } else if (word === "rest") await page.waitForFunction(() => window.mergeGame.qa("rest").rest, null, { timeout: 30000, polling: 20 });
    else if (word === "tap" || word === "press") await click(page, await qa(page, line), { stepped, touch });
    else {
      const answer = await qa(page, line);
      assert.ok(!answer.error, `${line}: ${answer.error}`);
    }
  }
}
