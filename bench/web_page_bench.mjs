// Figures for the page, not a test: the bytes it loads (raw and gzip), and those of the
// one-file page; the time from opening it to the painted title in headless Chromium, from
// the disk, and over http from the loopback cold and from the service worker; the
// processor time the page uses while the program waits in the menu and in a number
// field; the transcript's cost per roll; and what the live log holds for a screen reader
// after a short session. With --screenshots DIR, the page on a desktop (1280 x 800) with
// two items rolled, and on a phone upright (390 x 844) and on its side (844 x 390), into
// DIR.
//
//   node bench/web_page_bench.mjs [--screenshots DIR] [build/web/magicitems.html]
// Needs the web build and the npm packages of tests/web (npm ci there).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const options = process.argv.slice(2);
const shotsAt = options.indexOf("--screenshots");
const shots = shotsAt >= 0 ? path.resolve(options.splice(shotsAt, 2)[1]) : null;
const pagePath = path.resolve(options[0] || path.join(root, "build/web/magicitems.html"));
const require = createRequire(path.join(root, "tests/web/package.json"));
const puppeteer = require("puppeteer-core");
const { serve } = await import(pathToFileURL(path.join(root, "tests/web/loopback_server.mjs")).href);

const Starts = 7;
const IdleSeconds = 10;

function kilobytes(n) { return `${(n / 1024).toFixed(1)} KB`; }

// What the page loads, and the .wasm a server could send instead of its script.
const folder = path.dirname(pagePath);
let rawTotal = 0, gzipTotal = 0;
console.log("bytes (raw / gzip -9):");
let httpRaw = 0, httpGzip = 0;
const line = (name, raw, gzip, note = "") =>
  console.log(`  ${name.padEnd(28)} ${kilobytes(raw).padStart(10)} ${kilobytes(gzip).padStart(10)}${note}`);
for (const name of ["magicitems.html", "magicitems.js", "magicitems.wasm.js", "magicitems.wasm",
                    "magicitems-standalone.html"]) {
  const bytes = fs.readFileSync(path.join(folder, name));
  const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
  const fromDisk = name !== "magicitems.wasm" && name !== "magicitems-standalone.html";
  const overHttp = name !== "magicitems.wasm.js" && name !== "magicitems-standalone.html";
  if (fromDisk) { rawTotal += bytes.length; gzipTotal += gzip; }
  if (overHttp) { httpRaw += bytes.length; httpGzip += gzip; }
  const note = name === "magicitems.wasm" ? "  (over http only)"
    : name === "magicitems.wasm.js" ? "  (from the disk only)"
    : name === "magicitems-standalone.html" ? "  (the one-file page, all of it)" : "";
  line(name, bytes.length, gzip, note);
}
line("page as loaded from the disk", rawTotal, gzipTotal);
line("page as loaded over http", httpRaw, httpGzip, "  (without the icons and manifest)");

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mi-web-bench-"));
const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
                                         args, userDataDir: profile });
try {
  const times = [];
  for (let i = 0; i < Starts; ++i) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(pagePath).href);
    await page.waitForFunction(() => window.magicItems.firstPaint() !== undefined,
                               { timeout: 60000 });
    times.push(await page.evaluate(() => window.magicItems.firstPaint()));
    await page.close();
  }
  const report = (where, list) => {
    list.sort((a, b) => a - b);
    console.log(`opening to painted title, ${where}: median ${list[Starts >> 1].toFixed(0)} ms ` +
                `(min ${list[0].toFixed(0)}, max ${list[Starts - 1].toFixed(0)}, ${Starts} starts)`);
  };
  report("from the disk", times);

  // Over http: cold is a fresh browser context each time (no cache, no service worker);
  // warm is a second load in the same context, from the service worker.
  const server = await serve(folder);
  const cold = [], warm = [];
  try {
    for (let i = 0; i < Starts; ++i) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      for (const list of [cold, warm]) {
        await page.goto(server.url);
        await page.waitForFunction(() => window.magicItems.firstPaint() !== undefined,
                                   { timeout: 60000 });
        list.push(await page.evaluate(() => window.magicItems.firstPaint()));
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null,
                                   { timeout: 60000 });
      }
      await context.close();
    }
  } finally {
    await server.stop();
  }
  report("over http, cold", cold);
  report("over http, from the service worker", warm);

  // Processor time of every process of this browser, from /proc, in seconds.
  const ticksPerSecond = 100;
  const browserSeconds = () => {
    let ticks = 0;
    for (const entry of fs.readdirSync("/proc")) {
      if (!/^\d+$/.test(entry)) continue;
      try {
        if (!fs.readFileSync(`/proc/${entry}/cmdline`, "utf8").includes(profile)) continue;
        const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        ticks += Number(fields[11]) + Number(fields[12]);
      } catch { /* gone meanwhile */ }
    }
    return ticks / ticksPerSecond;
  };

  const page = await browser.newPage();
  await page.goto(pathToFileURL(pagePath).href);
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const taskSeconds = async () =>
    (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const idle = async (where) => {
    await page.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: 60000 });
    const tasks = await taskSeconds(), all = browserSeconds();
    await new Promise((r) => setTimeout(r, IdleSeconds * 1000));
    const taskMs = (await taskSeconds() - tasks) * 1000, allMs = (browserSeconds() - all) * 1000;
    console.log(`waiting ${where}: page main thread ${taskMs.toFixed(1)} ms, all browser ` +
                `processes ${allMs.toFixed(0)} ms of CPU in ${IdleSeconds} s`);
  };
  await idle("in the menu");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.magicItems.screen().shape === 1, { timeout: 60000 });
  await idle("in a number field (blinking cursor)");
  await page.close();

  // A short session, and what a screen reader has been told, from the accessibility tree.
  const session = await browser.newPage();
  await session.goto(pathToFileURL(pagePath).href + "?seed=3141592653");
  const settle = () => session.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: 60000 });
  const press = async (...keys) => { for (const key of keys) { await settle(); await session.keyboard.press(key); } };
  const showing = (text) => session.waitForFunction(
    (t) => window.magicItems.text().some((r) => r.includes(t)), { timeout: 60000 }, text);
  await press("ArrowDown", "Enter");
  await showing("Number of Items to Generate");
  await press("3", "Enter");
  await showing("On  Screen");
  await press("Enter");
  for (const n of [2, 3]) {
    await showing("<CR>");
    await press("x");
    await showing(`Item # ${n}: `);
  }
  await showing("<CR>");
  await settle();
  await session.keyboard.down("Control");
  await session.keyboard.press("c");
  await session.keyboard.up("Control");
  await session.waitForFunction(() => window.magicItems.ended() !== null, { timeout: 60000 });
  const tree = await session.createCDPSession();
  const { nodes } = await tree.send("Accessibility.getFullAXTree");
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const texts = [];
  const walk = (node) => {
    if (node.role?.value === "StaticText" && node.name?.value) texts.push(node.name.value);
    for (const id of node.childIds || []) if (byId.has(id)) walk(byId.get(id));
  };
  walk(nodes.find((n) => n.role?.value === "log"));
  console.log("the live log after title, Down, Enter, 3, Enter, Enter, x, x, Ctrl-C (seed 3141592653):");
  for (const text of texts) console.log(`  ${text}`);
  await session.close();

  // The transcript's cost per roll: the time the page spends taking each roll the program
  // hands over (decoding it, listing it, keeping the list in view), for 99 items and 9
  // weapons written to a file, so no typing on the screen is counted in between.
  const costly = await browser.newPage();
  await costly.setViewport({ width: 1280, height: 800 });
  await costly.goto(pathToFileURL(pagePath).href + "?seed=2718281828");
  await costly.evaluate(() => {
    const transcript = window.MagicItemsPage.transcript;
    const roll = transcript.roll;
    window.rollCosts = [];
    transcript.roll = (...args) => {
      const start = performance.now();
      roll(...args);
      window.rollCosts.push({ kind: args[0], ms: performance.now() - start });
    };
  });
  const ready = () => costly.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: 60000 });
  const keys = async (...list) => { for (const key of list) { await ready(); await costly.keyboard.press(key); } };
  const shown = (text) => costly.waitForFunction(
    (t) => window.magicItems.text().some((r) => r.includes(t)), { timeout: 60000 }, text);
  // The output menu opens on the choice of the run before.
  for (const [count, output, name] of [[["9", "9"], ["ArrowDown"], "a"], [["9"], [], "b"]]) {
    await keys("ArrowDown", "Enter");
    await shown("to Generate: [  ]");
    await keys(...count, "Enter");
    await shown("How would you like to view your list of items ?");
    await keys(...output, "Enter");
    await shown("FileName : [        ]");
    await keys(name, "Enter");
    await costly.waitForFunction((n) => window.magicItems.downloads().length === n, { timeout: 120000 },
                                 name === "a" ? 1 : 2);
  }
  const costs = await costly.evaluate(() => window.rollCosts);
  for (const kind of ["item", "weapon"]) {
    const ms = costs.filter((c) => c.kind === kind).map((c) => c.ms).sort((a, b) => a - b);
    const mean = ms.reduce((a, b) => a + b, 0) / ms.length;
    console.log(`transcript, per ${kind} (${ms.length}): mean ${(mean * 1000).toFixed(0)} us, ` +
                `median ${(ms[ms.length >> 1] * 1000).toFixed(0)} us, max ${(ms.at(-1) * 1000).toFixed(0)} us`);
  }
  await costly.close();

  if (shots) {
    // A desktop with two items rolled, and a phone either way up in a number field.
    const desk = await browser.newPage();
    await desk.setViewport({ width: 1280, height: 800 });
    await desk.goto(pathToFileURL(pagePath).href + "?seed=3141592653");
    const deskReady = () => desk.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: 60000 });
    const deskShows = (text) => desk.waitForFunction(
      (t) => window.magicItems.text().some((r) => r.includes(t)), { timeout: 60000 }, text);
    for (const key of ["ArrowDown", "Enter", "2", "Enter", "Enter"]) {
      await deskReady();
      await desk.keyboard.press(key);
    }
    await deskShows("Item # 1: ");
    await deskShows("<CR>");
    await deskReady();
    await desk.keyboard.press("x");
    await deskShows("Item # 2: ");
    await deskShows("<CR>");
    await deskReady();
    await desk.screenshot({ path: path.join(shots, "web-page.png") });
    console.log(`screenshot: ${path.join(shots, "web-page.png")}`);
    await desk.close();
    for (const [width, height, name] of [[390, 844, "web-phone-upright.png"],
                                         [844, 390, "web-phone-on-its-side.png"]]) {
      const phone = await browser.newPage();
      await phone.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await phone.goto(pathToFileURL(pagePath).href + "?seed=3141592653");
      await phone.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: 60000 });
      await phone.tap('#touch-keys button[data-key="down"]');
      await phone.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: 60000 });
      await phone.tap('#touch-keys button[data-key="enter"]');
      await phone.waitForFunction(() => window.magicItems.screen().shape === 1 &&
                                  window.magicItems.waitingForKey(), { timeout: 60000 });
      await phone.evaluate(() => window.scrollTo(0, 0));
      await phone.screenshot({ path: path.join(shots, name) });
      console.log(`screenshot: ${path.join(shots, name)}`);
      await phone.close();
    }
  }
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
