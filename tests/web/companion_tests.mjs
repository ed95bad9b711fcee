// The page as a table companion, around the program's screen: the screen grows with
// browser zoom and fits phones either way up; the transcript of the session's rolls with
// Copy and the seed link; what axe-core finds; the live log; high contrast from the
// canvas; and the smaller things (a tapped menu entry, the focus notice, the keys gone
// after the end, the saved file as text, no blink under reduced motion).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { createRequire } from "node:module";

import { pagePath, TextWait, launch, openPage, settled, waitForText, waitForEnd, textsUnder }
  from "./browser.mjs";
import { serve } from "./loopback_server.mjs";

const axePath = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

async function press(page, ...keys) {
  for (const key of keys) {
    await settled(page);
    await page.keyboard.press(key);
  }
}

async function fitted(page, width, ratio = 1) {
  await page.waitForFunction((w, r) => {
    const screen = document.getElementById("screen");
    return screen.dataset.fittedWidth === String(w) && screen.dataset.fittedRatio === String(r);
  }, { timeout: TextWait }, width, ratio);
}

const cellWidth = (page) => page.$eval("#screen > .c", (c) => c.getBoundingClientRect().width);

test("browser zoom from 100 to 300 % makes the screen's cells wider", async () => {
  const page = await openPage(chromium.browser);
  await settled(page);
  const widths = [];
  // Zoom, as the browser does it: the same window in fewer, larger CSS pixels.
  for (const zoom of [1, 1.5, 2, 3]) {
    const width = Math.round(1280 / zoom);
    await page.setViewport({ width, height: Math.round(800 / zoom), deviceScaleFactor: zoom });
    await fitted(page, width, zoom);
    widths.push((await cellWidth(page)) * zoom);
  }
  for (let i = 1; i < widths.length; ++i) {
    assert.ok(widths[i] > widths[i - 1], `cells of ${widths.map((w) => w.toFixed(2)).join(", ")} device pixels`);
  }
  // With a mouse, the page names the keys.
  assert.ok(await page.$eval("#key-hints", (e) => e.getBoundingClientRect().height > 0), "no key hints");
  // The transcript's text grows with it: it is in CSS pixels of the reader's font size.
  assert.ok(await page.$eval("#rolls", (e) => parseFloat(getComputedStyle(e).fontSize)) >= 16);
  await page.close();
});

const phone = (width, height) => ({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });

// Every control one can see, and where it is.
const controls = (page) => page.evaluate(() => Array.from(
  document.querySelectorAll("button, a[href], .button, .setting, input:not([type=checkbox]):not([type=file])"),
  (e) => ({ name: e.id || e.textContent.trim().slice(0, 20), box: e.getBoundingClientRect().toJSON() }))
  .filter((c) => c.box.width > 0 && c.box.height > 0));

for (const [width, height] of [[320, 568], [360, 740], [390, 844], [568, 320], [740, 360], [844, 390]]) {
  test(`on a phone at ${width} x ${height} the screen takes the room, nothing is off the page, every control is 44 px`, async () => {
    const page = await openPage(chromium.browser, { viewport: phone(width, height) });
    await settled(page);
    // A field open, so the digit pad and the Type input are there too.
    await page.tap('#touch-keys button[data-key="down"]');
    await settled(page);
    await page.tap('#touch-keys button[data-key="enter"]');
    await waitForText(page, "Number of Items to Generate: [  ]");
    await settled(page);
    const seen = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
      return { screen: box("screen"), keys: box("touch-keys"),
               pageWidth: document.documentElement.scrollWidth,
               font: parseFloat(getComputedStyle(document.getElementById("rolls")).fontSize) };
    });
    assert.ok(seen.pageWidth <= width, `the page is ${seen.pageWidth} px wide`);
    assert.ok(seen.font >= 16, `transcript text of ${seen.font} px`);
    assert.equal(await page.$eval("#key-hints", (e) => e.getBoundingClientRect().height), 0,
                 "key hints on a touch screen");
    if (height > width) {
      assert.ok(seen.screen.left >= 0 && seen.screen.width >= width - 2,
                `upright the screen is ${seen.screen.width} px of ${width}`);
      assert.ok(seen.keys.top >= seen.screen.bottom, "the keys are not under the screen");
    } else {
      // On its side: as high as the phone or as wide as the keys beside it leave room for.
      assert.ok(seen.keys.left >= seen.screen.right, "the keys are not beside the screen");
      const room = Math.min(width - seen.keys.width, height * 80 / 50);
      assert.ok(seen.screen.width >= room - 2, `the screen is ${seen.screen.width} px, room for ${room}`);
    }
    for (const c of await controls(page)) {
      assert.ok(c.box.width >= 44 && c.box.height >= 44, `${c.name} is ${c.box.width} x ${c.box.height}`);
      assert.ok(c.box.left >= 0 && c.box.right <= width, `${c.name} is off the page, ${c.box.left} to ${c.box.right}`);
    }
    await page.close();
  });
}

// Serious and critical findings of axe-core on the page as it is.
async function axeFindings(page) {
  if (!(await page.evaluate(() => window.axe !== undefined))) await page.addScriptTag({ path: axePath });
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).slice(0, 3).join("; ")}`));
  return found;
}

test("axe-core finds nothing serious on the title, a field, an item, a weapon sheet and the end", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=42" });
  await settled(page);
  const findings = {};
  findings.title = await axeFindings(page);
  await press(page, "ArrowDown", "Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  await settled(page);
  findings.field = await axeFindings(page);
  await press(page, "1", "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  await waitForText(page, "<CR>");
  await settled(page);
  findings.item = await axeFindings(page);
  await press(page, "x", "ArrowDown", "Enter");
  await waitForText(page, "Number of Weapons to Generate: [  ]");
  await press(page, "1", "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  await waitForText(page, "<CR>");
  await settled(page);
  findings.sheet = await axeFindings(page);
  await press(page, "x", "ArrowDown", "Enter");
  await waitForEnd(page);
  findings.end = await axeFindings(page);
  assert.deepEqual(findings, { title: [], field: [], item: [], sheet: [], end: [] });
  await page.close();
});

// Two items to the screen from the menu.
async function twoItems(page) {
  await press(page, "ArrowDown", "Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  await press(page, "2", "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  await waitForText(page, "<CR>");
  await press(page, "x");
  await waitForText(page, "Item # 2: ");
  await waitForText(page, "<CR>");
  await press(page, "x");
  await waitForText(page, "Generate Intelligent Weapon(s)");
  await settled(page);
}

test("Copy puts the transcript on the clipboard, and the seed link starts the same rolls", async () => {
  const server = await serve(path.dirname(pagePath));
  const context = await chromium.browser.createBrowserContext();
  await context.overridePermissions(new URL(server.url).origin, ["clipboard-read", "clipboard-write",
                                                                 "clipboard-sanitized-write"]);
  const page = await context.newPage();
  try {
    await page.setViewport({ width: 1280, height: 800 });
    // No seed in the address: the seed of the time of day, which the link must keep.
    await page.goto(server.url);
    await settled(page);
    await twoItems(page);
    const transcript = await page.evaluate(() => window.magicItems.transcript());
    const seed = await page.evaluate(() => window.magicItems.seed());
    assert.match(transcript, new RegExp(`^Magic Items, seed ${seed}\nItem # 1: .+\nItem # 2: .+\n$`));
    assert.equal(await page.$eval("#transcript-seed", (e) => e.textContent), seed);
    await page.click("#copy-transcript");
    await page.waitForFunction(() => document.getElementById("transcript-note").textContent !== "",
                               { timeout: TextWait });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), transcript);

    // Ctrl-C with transcript text selected copies it and leaves the program running.
    await page.evaluate(() => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById("rolls"));
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
      window.copied = "";
      document.addEventListener("copy", () => { window.copied = window.getSelection().toString(); });
    });
    await page.keyboard.down("Control");
    await page.keyboard.press("c");
    await page.keyboard.up("Control");
    await settled(page);
    assert.equal(await page.evaluate(() => window.magicItems.ended()), null, "Ctrl-C stopped the program");
    assert.match(await page.evaluate(() => window.copied), /Item # 2: /);

    const link = await page.$eval("#seed-link", (a) => a.href);
    assert.equal(new URL(link).searchParams.get("seed"), seed);
    await page.goto(link);
    await settled(page);
    await twoItems(page);
    assert.equal(await page.evaluate(() => window.magicItems.transcript()), transcript);
  } finally {
    await page.close();
    await context.close();
    await server.stop();
  }
});

test("the transcript downloads as .txt and .md, and the saved file as text under its name", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=7" });
  await settled(page);
  await twoItems(page);
  const saved = await page.evaluate(async () => {
    const made = [];
    const original = URL.createObjectURL;
    URL.createObjectURL = (blob) => { made.push(blob); return original(blob); };
    document.getElementById("save-text").click();
    document.getElementById("save-markdown").click();
    URL.createObjectURL = original;
    return Promise.all(made.map(async (b) => ({ type: b.type, text: await b.text() })));
  });
  const transcript = await page.evaluate(() => window.magicItems.transcript());
  assert.deepEqual(saved[0], { type: "text/plain;charset=utf-8", text: transcript });
  assert.equal(saved[1].type, "text/markdown;charset=utf-8");
  assert.match(saved[1].text, /^# Magic Items, seed 7\n/);
  assert.match(saved[1].text, /\?seed=7>/);
  for (const line of transcript.split("\n").slice(1, -1)) {
    assert.ok(saved[1].text.includes(`- ${line.replace(/([\\`*_[\]<>#|])/g, "\\$1")}`), `"${line}" not in the .md`);
  }
  // Items to a file: listed as saved, and the file offered as text.
  await press(page, "Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  await press(page, "1", "Enter");
  await waitForText(page, "How would you like to view your list of items ?");
  await press(page, "ArrowDown", "Enter");
  await waitForText(page, "FileName : [        ]");
  await press(page, "h", "o", "a", "r", "d", "Enter");
  await page.waitForFunction(() => window.magicItems.downloads().length === 1, { timeout: TextWait });
  const offered = await page.$eval("#downloads a", async (a) => {
    const blob = await (await fetch(a.href)).blob();
    return { name: a.download, type: blob.type, text: await blob.text() };
  });
  assert.equal(offered.name, "hoard.eld");
  assert.equal(offered.type, "text/plain");
  const last = (await page.evaluate(() => window.magicItems.rolls())).at(-1);
  assert.equal(last.to, "hoard.eld");
  assert.equal(last.lines[0], `Item # 1: ${offered.text.trim()}`);
  await page.close();
});

// Seed 7: two weapons (the second sheet's voice row the same as the first's, on the same
// row of the screen), three items with a field typed and mended, one item to a file, and
// the end. Each thing once: a menu by its selected entry, a field's prompt and then what
// changes in it, every row of each sheet and each item, bonuses and the continue mark in
// words.
const Announcements = [
  "QOB Technologies",
  "Roll for Eldri Items, selected",
  "Generate Random Eldri Item(s), selected",
  "Generate Intelligent Weapon(s), selected",
  "Number of Weapons to Generate: [ ]",
  "2",
  "How would you like to view your list of items ?",
  "On Screen, selected",
  "Weapon # 1: Light crossbow minus 1",
  "Intelligence 15, Ego 3, Personality 18; Chaotic good (merry)",
  "Communicates by speech",
  "Languages: Common",
  "Abilities: see invisible objects; sense water within 100 feet; detect poison in food or drink",
  "press any key to continue",
  "Weapon # 2: Battle axe plus 1",
  "Intelligence 14, Ego 4, Personality 18; Lawful good (kindly)",
  "Communicates by speech",
  "Languages: Common and Centaur",
  "Abilities: detect poison in food or drink; sense the way to the surface",
  "Generate Intelligent Weapon(s), selected",
  "Generate Random Eldri Item(s), selected",
  "Number of Items to Generate: [ ]",
  "1",
  "2",
  "1",
  "empty",
  "3",
  "How would you like to view your list of items ?",
  "On Screen, selected",
  "Item # 1: Dwarven plate plus 3",
  "press any key to continue",
  "Item # 2: Chest of the faithful servant (follows you)",
  "Item # 3: Shield, medium plus 4",
  "Generate Random Eldri Item(s), selected",
  "Number of Items to Generate: [ ]",
  "1",
  "How would you like to view your list of items ?",
  "On Screen, selected",
  "Save to File, selected",
  "FileName : [ ]",
  "h",
  "o",
  "a",
  "r",
  "d",
  "hoard.eld is ready to download",
  "Generate Random Eldri Item(s), selected",
  "Roll for Eldri Items, selected",
  "Quit, selected",
  "The program has ended.",
];

test("the live log, read from the accessibility tree, says each new thing once", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=7" });
  await settled(page);
  await press(page, "ArrowDown", "ArrowDown", "Enter");
  await waitForText(page, "Number of Weapons to Generate: [  ]");
  await press(page, "2", "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  await waitForText(page, "Weapon # 1: ");
  await waitForText(page, "<CR>");
  await press(page, "x");
  await waitForText(page, "Weapon # 2: ");
  await waitForText(page, "<CR>");
  await press(page, "x", "ArrowUp", "Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  await press(page, "1", "2", "Backspace", "Backspace", "3", "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  for (const n of [2, 3]) {
    await waitForText(page, "<CR>");
    await press(page, "x");
    await waitForText(page, `Item # ${n}: `);
  }
  await waitForText(page, "<CR>");
  await press(page, "x", "Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  await press(page, "1", "Enter");
  await waitForText(page, "How would you like to view your list of items ?");
  await press(page, "ArrowDown", "Enter");
  await waitForText(page, "FileName : [        ]");
  await press(page, "h", "o", "a", "r", "d", "Enter");
  await page.waitForFunction(() => window.magicItems.downloads().length === 1, { timeout: TextWait });
  await press(page, "ArrowUp", "ArrowUp", "Enter");
  await waitForEnd(page);
  const spoken = await textsUnder(page, "log");
  assert.deepEqual(spoken, Announcements);
  await page.close();
});

// The contrast of every cell with a letter or digit: its text colour as painted against
// the backdrop canvas's pixel under the cell.
async function lowestContrasts(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("backdrop");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const cells = document.querySelectorAll("#screen > .c");
    const screen = canvas.getBoundingClientRect();
    const scale = canvas.width / screen.width;
    const luminance = (rgb) => {
      const l = rgb.map((v) => { const c = v / 255; return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; });
      return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
    };
    const low = [];
    cells.forEach((cell, i) => {
      if (!/[\p{L}\p{N}]/u.test(cell.textContent)) return;
      const box = cell.getBoundingClientRect();
      const x = Math.floor((box.left - screen.left + 1) * scale), y = Math.floor((box.top - screen.top + 1) * scale);
      const p = 4 * (y * canvas.width + x);
      const back = [pixels[p], pixels[p + 1], pixels[p + 2]];
      const fore = getComputedStyle(cell).color.match(/\d+/g).slice(0, 3).map(Number);
      const [a, b] = [luminance(fore), luminance(back)].sort((m, n) => n - m);
      low.push({ i, text: cell.textContent, ratio: (a + 0.05) / (b + 0.05) });
    });
    return low.sort((a, b) => a.ratio - b.ratio).slice(0, 3);
  });
}

test("high contrast, once chosen and remembered, gives every text cell 4.5:1", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=42" });
  await settled(page);
  await press(page, "ArrowDown", "Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  await press(page, "1", "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  await waitForText(page, "<CR>");
  await settled(page);
  // The program's own colours by default: its red item text is below 4.5:1.
  assert.ok((await lowestContrasts(page))[0].ratio < 4.5, "the default colours were changed");
  await page.click("#high-contrast");
  await page.focus("#screen");
  const item = await lowestContrasts(page);
  assert.ok(item[0].ratio >= 4.5, `item: ${JSON.stringify(item)}`);
  await press(page, "x", "ArrowDown", "Enter");
  await waitForText(page, "Number of Weapons to Generate: [  ]");
  await press(page, "1", "Enter");
  await waitForText(page, "On  Screen");
  await press(page, "Enter");
  await waitForText(page, "<CR>");
  await settled(page);
  const sheet = await lowestContrasts(page);
  assert.ok(sheet[0].ratio >= 4.5, `sheet: ${JSON.stringify(sheet)}`);
  // Remembered: a new visit starts in high contrast, the title and its menu bar too.
  await page.reload();
  await settled(page);
  assert.equal(await page.$eval("#high-contrast", (e) => e.checked), true);
  const title = await lowestContrasts(page);
  assert.ok(title[0].ratio >= 4.5, `title: ${JSON.stringify(title)}`);
  await page.click("#high-contrast");
  await page.close();
});

test("in forced colours the screen keeps its own colours, with no backplates", async () => {
  const page = await openPage(chromium.browser);
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setEmulatedMedia", { features: [{ name: "forced-colors", value: "active" }] });
  await settled(page);
  const seen = await page.evaluate(() => {
    const cell = document.querySelectorAll("#screen > .c")[0];
    return { adjust: getComputedStyle(document.getElementById("screen")).forcedColorAdjust,
             cellAdjust: getComputedStyle(cell).forcedColorAdjust,
             forced: matchMedia("(forced-colors: active)").matches };
  });
  assert.deepEqual(seen, { adjust: "none", cellAdjust: "none", forced: true });
  await page.close();
});

test("a tapped menu entry or level is chosen as its keys would choose it", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=11" });
  await settled(page);
  const clickOn = async (text) => {
    await settled(page);
    const at = await page.evaluate((t) => {
      const rows = window.magicItems.text();
      const row = rows.findIndex((r) => r.includes(t));
      // The first letter or digit of it.
      const column = rows[row].indexOf(t) + t.search(/\S/);
      const cell = document.querySelectorAll("#screen > .c")[row * 80 + column].getBoundingClientRect();
      return { x: cell.left + cell.width / 2, y: cell.top + cell.height / 2 };
    }, text);
    await page.mouse.click(at.x, at.y);
  };
  await clickOn("Roll for Eldri Items");
  await waitForText(page, "Please Select your Level:");
  await clickOn(" 6 ");
  await waitForText(page, "Eldri Items !");
  assert.match((await page.evaluate(() => window.magicItems.rolls()))[0].lines[0], /^Level 6 PC: /);
  await press(page, "x");
  await clickOn("Quit");
  assert.equal((await waitForEnd(page)).status, 0);
  await page.close();
});

test("the focus notice, the keys gone after the end, and no blink under reduced motion", async () => {
  const page = await openPage(chromium.browser, {
    viewport: { width: 1024, height: 768, isMobile: false, hasTouch: true } });
  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await settled(page);
  const noteShown = () => page.$eval("#focus-note", (e) => !e.hidden && e.getBoundingClientRect().height > 0);
  assert.equal(await noteShown(), false);
  await page.click("#about");
  assert.equal(await noteShown(), true, "no word that the screen lost the keys");
  // A corner of the screen, where no menu entry is.
  await page.click("#screen", { offset: { x: 4, y: 4 } });
  assert.equal(await noteShown(), false);
  await press(page, "ArrowDown", "Enter");
  await page.waitForFunction(() => window.magicItems.screen().shape === 1, { timeout: TextWait });
  assert.equal(await page.$eval("#cursor", (c) => getComputedStyle(c).animationName), "none");
  await page.keyboard.down("Control");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  await waitForEnd(page);
  assert.equal(await page.$eval("#touch-keys", (e) => e.getBoundingClientRect().height), 0,
               "keys that do nothing after the end");
  await page.close();
});

test("the screen is an application for a screen reader, with its instruction", async () => {
  const page = await openPage(chromium.browser);
  await settled(page);
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const screen = nodes.find((n) => n.role?.value === "application");
  assert.ok(screen, "no application in the accessibility tree");
  assert.equal(screen.name?.value, "Magic Items, the program's screen");
  assert.match(screen.description?.value || "", /Keys typed here go to the program/);
  assert.equal(screen.properties?.find((p) => p.name === "focused")?.value?.value, true,
               "the screen has not the focus");
  // Its 2000 cells are not walked one by one: the live log says what they show.
  assert.deepEqual(screen.childIds.map((id) => nodes.find((n) => n.nodeId === id))
    .filter((n) => n && !n.ignored && n.role?.value !== "none"), []);
  await page.close();
});

test("on a phone on its side with its keyboard open, the field typed into and the Type input stay in view", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=5", viewport: phone(568, 320) });
  await settled(page);
  for (const key of ["down", "enter"]) {
    await page.tap(`#touch-keys button[data-key="${key}"]`);
    await settled(page);
  }
  await waitForText(page, "Number of Items to Generate: [  ]");
  await page.tap('#digit-keys button[data-code="49"]');
  await settled(page);
  await page.tap('#touch-keys button[data-key="enter"]');
  await waitForText(page, "How would you like to view your list of items ?");
  for (const key of ["down", "enter"]) {
    await settled(page);
    await page.tap(`#touch-keys button[data-key="${key}"]`);
  }
  await waitForText(page, "FileName : [        ]");
  await settled(page);
  await page.tap("#type-field");
  await page.keyboard.type("Gold");
  await waitForText(page, "FileName : [Gold    ]");
  await settled(page);
  // The phone's keyboard takes all but 176 px of the height.
  await page.setViewport(phone(568, 176));
  await page.waitForFunction(() => {
    const inView = (e) => { const r = e.getBoundingClientRect(); return r.top >= 0 && r.bottom <= window.innerHeight; };
    return inView(document.getElementById("cursor")) && inView(document.getElementById("type-field"));
  }, { timeout: TextWait });
  assert.equal(await page.$eval("#type-field", (e) => e.value), "Gold", "the Type input does not show the field");
  await page.close();
});
