// The page for a screen reader, read through Chromium's accessibility tree (the DevTools
// protocol's Accessibility domain), and a waiting screen that blinks without script.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";

import { TextWait, launch, openPage, settled, waitForText, waitForEnd, textsUnder }
  from "./browser.mjs";

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

async function press(page, ...keys) {
  for (const key of keys) {
    await settled(page);
    await page.keyboard.press(key);
  }
}

const words = (text) => text.replace(/\s+/g, " ").trim();
// A bonus as a reader should say it.
const saidAs = (text) => text.replace(/(^|[\s(])\+(\d)/g, "$1plus $2").replace(/(^|[\s(])-(\d)/g, "$1minus $2");

test("the live log says the highlighted entry, three items, and the end", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=3141592653" });
  await settled(page);
  const redCells = () => page.evaluate(() =>
    window.magicItems.screen().bytes.flatMap((b, i) => (i % 2 === 1 && b === 0x4F ? [(i - 1) / 2] : [])));
  const before = new Set(await redCells());
  await press(page, "ArrowDown");
  await settled(page);
  // The menu draws its highlight white on red: the cells that turned so are the entry.
  const bytes = (await page.evaluate(() => window.magicItems.screen())).bytes;
  const highlight = (await redCells()).filter((i) => !before.has(i))
    .map((i) => String.fromCharCode(bytes[2 * i])).join("");
  assert.ok(/[a-z]/i.test(highlight), "no highlighted entry on the screen");
  let spoken = await textsUnder(page, "log");
  assert.equal(spoken.at(-1), `${words(highlight)}, selected`);

  await press(page, "Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  await press(page, "3");
  await settled(page);
  // The prompt was said when the field opened; now only what changed in it.
  assert.equal((await textsUnder(page, "log")).at(-1), "3", "the typed digit is not said alone");
  await press(page, "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  // Each item takes the place of the one before: its row is read while it is shown.
  const itemRow = async () => (await page.evaluate(() => window.magicItems.text()))
    .filter((row) => /Item # \d+:/.test(row)).map(words);
  const items = [];
  for (const n of [2, 3, 0]) {
    await waitForText(page, "<CR>");
    await settled(page);
    items.push(...await itemRow());
    if (n === 0) break;
    await press(page, "x");
    await waitForText(page, `Item # ${n}: `);
  }
  assert.equal(items.length, 3, "three items on the screen");
  spoken = await textsUnder(page, "log");
  for (const item of items) {
    assert.ok(spoken.some((line) => line.includes(saidAs(item))), `"${item}" is not in the log`);
  }

  await page.keyboard.down("Control");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  await waitForEnd(page);
  spoken = await textsUnder(page, "log");
  assert.equal(spoken.at(-1), "The program was stopped by Ctrl-Break.");
  const pictures = spoken.filter((line) => /[\u2500-\u259F]/.test(line));
  assert.deepEqual(pictures, [], "blocks or frame lines read out as words");
  await page.close();
});

test("the touch keys have names", async () => {
  const page = await openPage(chromium.browser, {
    viewport: { width: 390, height: 844, isMobile: true, hasTouch: true } });
  await settled(page);
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const buttons = nodes.filter((n) => n.role?.value === "button" && !n.ignored).map((n) => n.name?.value);
  for (const name of ["Up", "Down", "Left", "Right", "Enter", "Backspace"]) {
    assert.ok(buttons.includes(name), `no button named ${name} (${buttons.join(", ")})`);
  }
  await page.close();
});

test("an open field's cursor blinks without the page's script", async () => {
  const page = await chromium.browser.newPage();
  // Every timer and frame callback of the page, counted from before its scripts run.
  await page.evaluateOnNewDocument(() => {
    window.callbacks = 0;
    for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
      const original = window[name];
      window[name] = (callback, ...rest) =>
        original.call(window, (...args) => { ++window.callbacks; return callback(...args); }, ...rest);
    }
  });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto((await import("./browser.mjs")).pageUrl());
  await press(page, "ArrowDown", "Enter");
  await page.waitForFunction(() => window.magicItems.screen().shape === 1, { timeout: TextWait });
  await settled(page);
  const before = await page.evaluate(() => window.callbacks);
  // Two seconds hold three and more blinks of 534 ms.
  const seen = new Set();
  for (let i = 0; i < 20; ++i) {
    seen.add(await page.$eval("#cursor", (c) => getComputedStyle(c).opacity));
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.deepEqual([...seen].sort(), ["0", "1"], "the cursor does not blink");
  assert.equal(await page.evaluate(() => window.callbacks), before, "script ran while waiting");
  await page.close();
});
