// Figures for the page, not a test: the bytes it loads (raw and gzip), the time from
// opening it to the painted title in headless Chromium, and the processor time the page
// uses while the program waits in the menu and in a number field.
//
//   node bench/web_page_bench.mjs [build/web/magicitems.html]
// Needs the web build and the npm packages of tests/web (npm ci there).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const pagePath = path.resolve(process.argv[2] || path.join(root, "build/web/magicitems.html"));
const require = createRequire(path.join(root, "tests/web/package.json"));
const puppeteer = require("puppeteer-core");

const Starts = 7;
const IdleSeconds = 10;

function kilobytes(n) { return `${(n / 1024).toFixed(1)} KB`; }

// What the page loads, and the .wasm a server could send instead of its script.
const folder = path.dirname(pagePath);
let rawTotal = 0, gzipTotal = 0;
console.log("bytes (raw / gzip -9):");
for (const name of ["magicitems.html", "magicitems.js", "magicitems.wasm.js", "magicitems.wasm"]) {
  const bytes = fs.readFileSync(path.join(folder, name));
  const gzip = zlib.gzipSync(bytes, { level: 9 }).length;
  const loaded = name !== "magicitems.wasm";
  if (loaded) { rawTotal += bytes.length; gzipTotal += gzip; }
  console.log(`  ${name.padEnd(20)} ${kilobytes(bytes.length).padStart(10)} ${kilobytes(gzip).padStart(10)}${loaded ? "" : "  (not loaded from a file)"}`);
}
console.log(`  ${"page as loaded".padEnd(20)} ${kilobytes(rawTotal).padStart(10)} ${kilobytes(gzipTotal).padStart(10)}`);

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
  times.sort((a, b) => a - b);
  console.log(`opening to painted title: median ${times[Starts >> 1].toFixed(0)} ms ` +
              `(min ${times[0].toFixed(0)}, max ${times[Starts - 1].toFixed(0)}, ${Starts} starts)`);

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
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
