// What every browser test file shares: the checks that the page, the npm packages and the
// browser are there (exit 77 with one line when not, or 1 where they must be), headless
// Chromium with a profile of its own, and the page opened and waited on.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import assert from "node:assert/strict";

const here = path.dirname(fileURLToPath(import.meta.url));
export const pagePath = process.env.MI_PAGE;
export const chromium = process.env.MI_CHROMIUM || "/usr/bin/chromium";

export function skip(reason) {
  const required = process.env.MI_WEB_REQUIRED === "1";
  console.log(`${required ? "FAIL" : "SKIP"} ${path.basename(process.argv[1])}: ${reason}`);
  process.exit(required ? 1 : 77);
}
if (!pagePath || !fs.existsSync(pagePath)) skip(`no page at ${pagePath} (cmake --build --preset web)`);
if (!fs.existsSync(path.join(here, "node_modules", "puppeteer-core"))) skip("no puppeteer-core (npm ci in tests/web)");
if (!fs.existsSync(chromium)) skip(`no browser at ${chromium}`);
export const { default: puppeteer, KnownDevices } = await import("puppeteer-core");

// Limits for a loaded two-core machine, well above what each step takes.
export const TextWait = 30000;
export const EndWait = 60000;

// A browser with a fresh profile, and the way to be rid of both.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "mi-web-profile-"));
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
                                           userDataDir: profile });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

export function pageUrl(query = "") {
  const url = pathToFileURL(pagePath);
  url.search = query;
  return url.href;
}

// The page from the disk, at a viewport (a puppeteer viewport, with touch or not).
export async function openPage(browser, { query = "", viewport = { width: 1280, height: 800 } } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.goto(pageUrl(query));
  return page;
}

// The program has shown all it will and waits for a key.
export async function settled(page) {
  await page.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: TextWait });
}

export async function waitForText(page, text) {
  await page.waitForFunction((t) => window.magicItems.text().some((r) => r.includes(t)),
                             { timeout: TextWait }, text);
}

export async function screenHas(page, text) {
  return page.evaluate((t) => window.magicItems.text().some((r) => r.includes(t)), text);
}

export async function waitForEnd(page) {
  await page.waitForFunction(() => window.magicItems.ended() !== null, { timeout: EndWait });
  return page.evaluate(() => window.magicItems.ended());
}

// The names of everything inside the first node of the role, in the tree's order.
export async function textsUnder(page, role) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const top = nodes.find((n) => n.role?.value === role);
  assert.ok(top, `no ${role} in the accessibility tree`);
  const texts = [];
  const walk = (node) => {
    if (node.role?.value === "StaticText" && node.name?.value) texts.push(node.name.value);
    for (const id of node.childIds || []) if (byId.has(id)) walk(byId.get(id));
  };
  walk(top);
  return texts;
}

