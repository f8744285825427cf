// Plays the cash loop on the web page in Debian's headless Chromium against the development
// cash-out service over real HTTPS: the page reads the service's settings from the cashout.json
// served with it, the client opens, a LevelUp offer taken by video is credited to the cent, the
// balance survives a reload (IndexedDB), and a cash-out request is submitted and accepted.
// Chromium trusts the service's certificate through its command-line flag; the game checks it.
//   node web/test/cash.test.mjs --site build-web/site --out build-web/test-output-cash
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { createHash, X509Certificate } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";
import { startServer } from "../serve.mjs";

const { chromium } = createRequire(import.meta.url)("playwright-core");
const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const SITE = resolve(option("--site", "build-web/site"));
const OUT = resolve(option("--out", "build-web/test-output-cash"));
const SERVICE = resolve(here, "../../tools/cashout_service.py");
const CHROMIUM = process.env.CHROMIUM || "chromium";
const OFFER = 137; // cents: the service's amount rule gives exactly this

// The service's configuration: a LevelUp offer against a video, always exactly OFFER cents, and a
// cash-out target the offer reaches.
const CONFIG = {
  items: [{ name: "g0", value: String(OFFER), item_conditions: [] }],
  pop_rules: [{ name: "event_with_interval", style: "levitate", pick_condition: "ad", param: "0", event: "LevelUp" }],
  cash_rule: { name: "cost_total", params: [`0,${OFFER / 100},${OFFER / 100}`] },
  global_config: { config_version: "web-1" },
};

function traceLines(text) {
  return text.split("\n").filter((l) => l.trim().length > 0).map((l) => JSON.parse(l));
}

// The development service for the page's origin; resolves once it wrote its settings.
function startService(dir, origin) {
  const data = join(dir, "service-data");
  writeFileSync(join(dir, "config.json"), JSON.stringify(CONFIG));
  const child = spawn("python3", [SERVICE, "--data-dir", data, "--folder", join(dir, "service"), "--config", join(dir, "config.json"),
    "--allow-origin", origin], { stdio: "ignore" });
  return new Promise((done, fail) => {
    const started = Date.now();
    const look = () => {
      if (existsSync(join(data, "cashout.json"))) return done({ child, settings: JSON.parse(readFileSync(join(data, "cashout.json"), "utf8")) });
      if (Date.now() - started > 15000) return fail(new Error("the cash-out service did not start"));
      setTimeout(look, 50);
    };
    look();
  });
}

// The page's files with the service's settings beside them (without the CA file: the browser
// checks the certificate itself).
function siteWithSettings(dir, settings) {
  const site = join(dir, "site");
  mkdirSync(site, { recursive: true });
  for (const name of readdirSync(SITE)) if (name !== "cashout.json") symlinkSync(join(SITE, name), join(site, name));
  writeFileSync(join(site, "cashout.json"), JSON.stringify({ baseUrl: settings.baseUrl, secret: settings.secret }));
  return site;
}

const qa = (page, line) => page.evaluate((l) => window.mergeGame.qa(l), line);
const events = async (page) => traceLines(await page.evaluate(() => window.mergeGame.trace()));

// Steps the stepped page until an event of the trace matches; network answers arrive between steps.
async function stepUntil(page, match, what, seconds = 30) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    await qa(page, "step 6");
    const found = (await events(page)).filter(match);
    if (found.length > 0) return found;
    await page.waitForTimeout(20);
  }
  assert.fail(`no ${what} within ${seconds} s`);
}

// Presses what a "press NAME" or "tap X Y" line names, with the mouse, one frame down.
async function press(page, line) {
  const point = await qa(page, line);
  assert.ok(!point.error, `${line}: ${point.error}`);
  const r = await page.evaluate(({ x, y }) => {
    const c = document.getElementById("canvas");
    const b = c.getBoundingClientRect();
    return { x: b.left + (x * b.width) / c.width, y: b.top + (y * b.height) / c.height };
  }, point);
  await page.mouse.move(r.x, r.y);
  await page.mouse.down();
  await qa(page, "step 1");
  await page.mouse.up();
  await qa(page, "step 1");
}

async function run(page, lines) {
  for (const line of lines) {
    const [word, n] = line.split(/\s+/);
    if (word === "wait") await qa(page, `step ${Math.round(Number(n) * 60)}`);
    else if (word === "press" || word === "tap") await press(page, line);
    else if (word === "rest") {
      for (let i = 0; i < 1800 && !(await qa(page, "step 1")).rest; ++i);
    } else {
      const answer = await qa(page, line);
      assert.ok(!answer.error, `${line}: ${answer.error}`);
    }
  }
}

async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.mergeGame && window.mergeGame.ready, null, { timeout: 60000 });
  // Signed in already (in 2100): the day's calendar, which opens with the client, stays shut.
  await qa(page, "store text DateSignInV5 -8560991620854775808");
}

test("the web page plays the cash loop against the cash-out service", { timeout: 240000 }, async (t) => {
  rmSync(OUT, { recursive: true, force: true });
  mkdirSync(OUT, { recursive: true });
  const holder = await startServer({ root: SITE, port: 0 });
  const origin = `http://127.0.0.1:${holder.address().port}`;
  holder.close();
  const service = await startService(OUT, origin);
  const server = await startServer({ root: siteWithSettings(OUT, service.settings), port: Number(origin.split(":")[2]) });
  const spki = createHash("sha256")
    .update(new X509Certificate(readFileSync(join(OUT, "service", "cert.pem"))).publicKey.export({ type: "spki", format: "der" }))
    .digest("base64");
  const flags = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", `--ignore-certificate-errors-spki-list=${spki}`];
  if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
  const executablePath = execFileSync("sh", ["-c", `command -v ${CHROMIUM}`]).toString().trim();
  const browser = await chromium.launch({ executablePath, headless: true, args: flags });
  t.after(async () => {
    await browser.close();
    server.close();
    service.child.kill("SIGTERM");
  });
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  const url = `${origin}/?qa=1&seed=5&step=1`;
  await openGame(page, url);

  await t.test("the client opens with the settings served with the page", async () => {
    await stepUntil(page, (e) => e.e === "QxStatus" && e.status !== "INITING", "client status");
    const status = (await events(page)).filter((e) => e.e === "QxStatus").pop();
    assert.equal(status.status, "QX_OPEN", JSON.stringify(status));
  });

  let amount = 0;
  await t.test("a LevelUp offer taken by video is credited to the cent", async () => {
    await run(page, ["ads fill on", "ads load-delay 0", "wait 0.6", "press ButtonPlay", "wait 1",
      "board 5 5 4 1 2  3 4 1 2 3  1 2 3 4 1  3 4 1 2 3  1 2 3 4 1", "tap 2 4"]);
    await run(page, ["rest", "wait 1.5", "press CongratulationPaypalController.DownCollectRV", "wait 8", "snapshot"]);
    const all = await events(page);
    const offers = all.filter((e) => e.e === "CashOffer" && e.entry === "LevelUp");
    assert.equal(offers.length, 1, "one LevelUp offer");
    amount = offers[0].amount;
    assert.equal(amount, OFFER);
    const board = all.filter((e) => e.e === "Board").pop();
    assert.equal(board.cash, OFFER);
  });

  await t.test("a reload finds the balance kept", async () => {
    // A stepped page writes its data folder back from its frames: step until the write is done.
    await page.waitForFunction(() => {
      window.mergeGame.qa("step 1");
      return !window.Module.mergeData.changed && !window.Module.mergeData.syncing;
    }, null, { timeout: 10000, polling: 50 });
    await page.reload();
    await page.waitForFunction(() => window.mergeGame && window.mergeGame.ready, null, { timeout: 60000 });
    await stepUntil(page, (e) => e.e === "QxStatus" && e.status === "QX_OPEN", "the client open again");
    await qa(page, "snapshot");
    const board = (await events(page)).filter((e) => e.e === "Board").pop();
    assert.equal(board.cash, OFFER);
  });

  await t.test("a cash-out request is submitted and accepted from the page", async () => {
    await run(page, ["wait 0.6", "press ButtonPlay", "wait 1", "press PP_UI_Main", "wait 0.6", "press PayPalBalanceMainWindow.DownCashOut",
      "wait 0.6", "type QxCenterCanvas.AccountInput pay.pal.account@example.com", "type QxCenterCanvas.EmailInput player.mail@example.com",
      "press QxCenterCanvas.SubmitInfo"]);
    const accepted = await stepUntil(page, (e) => e.e === "QxReview" && (e.step === "accepted" || e.step === "refused" || e.step === "failed"),
      "a review answer");
    assert.equal(accepted[0].step, "accepted", JSON.stringify(accepted[0]));
    await run(page, ["wait 0.5", "snapshot"]);
    const all = await events(page);
    assert.equal(all.filter((e) => e.e === "QxPanel" && e.panel === "success").pop().reviewId, "R000001");
    assert.equal(all.filter((e) => e.e === "Board").pop().cash, 0);
    await page.screenshot({ path: join(OUT, "submitted.png") });
    const requests = readFileSync(join(OUT, "service", "requests.log"), "utf8");
    assert.match(requests, /OPTIONS \/v1\/cash\/review/, "the browser asked first (preflight)");
    assert.doesNotMatch(requests, /pay\.pal\.account|player\.mail/, "the service's log masks the addresses");
  });

  assert.deepEqual(problems, []);
});
