// A browser user's habits and a phone's limits on the page: the keys the browser keeps
// for itself, copying, typeahead, the digit pad and the phone's keyboard, blocks that
// join at any device pixel ratio, and the table files a browser names.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { TextWait, launch, openPage, settled, waitForText, screenHas, waitForEnd }
  from "./browser.mjs";

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

const phone = (width, height) => ({ width, height, deviceScaleFactor: 2, isMobile: true,
                                    hasTouch: true });

async function tap(page, selector) {
  await settled(page);
  await page.tap(selector);
}

async function toNumberField(page) {
  await tap(page, '#touch-keys button[data-key="down"]');
  await tap(page, '#touch-keys button[data-key="enter"]');
  await waitForText(page, "Number of Items to Generate: [  ]");
  await settled(page);
}

for (const [width, height] of [[390, 844], [320, 568], [844, 390]]) {
  test(`on a phone at ${width} x ${height} every digit can be tapped`, async () => {
    const page = await openPage(chromium.browser, { viewport: phone(width, height) });
    await toNumberField(page);
    const layout = await page.evaluate(() => ({
      pageWidth: document.documentElement.scrollWidth,
      digits: Array.from(document.querySelectorAll("#digit-keys button"), (b) => {
        const r = b.getBoundingClientRect();
        return { text: b.textContent, left: r.left, right: r.right };
      }),
    }));
    assert.ok(layout.pageWidth <= width, `the page is ${layout.pageWidth} px wide`);
    assert.equal(layout.digits.length, 10);
    for (const d of layout.digits) {
      assert.ok(d.left >= 0 && d.right <= width, `"${d.text}" at ${d.left} to ${d.right}`);
    }
    await tap(page, '#digit-keys button[data-code="49"]');
    await tap(page, '#digit-keys button[data-code="48"]');
    await settled(page);
    assert.ok(await screenHas(page, "Generate: [10]"), "1 then 0 did not make 10");
    await page.close();
  });
}

test("on a phone a file name is typed with the phone's keyboard", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=5", viewport: phone(390, 844) });
  const shown = () => page.$eval("#type-field", (e) => e.getBoundingClientRect().height > 0);
  await settled(page);
  assert.equal(await shown(), false, "a text input with no field open");
  await toNumberField(page);
  await tap(page, '#digit-keys button[data-code="49"]');
  await tap(page, '#touch-keys button[data-key="enter"]');
  await waitForText(page, "How would you like to view your list of items ?");
  await tap(page, '#touch-keys button[data-key="down"]');
  await tap(page, '#touch-keys button[data-key="enter"]');
  await waitForText(page, "FileName : [        ]");
  await settled(page);
  assert.equal(await shown(), true, "no text input in the file name field");
  await tap(page, "#type-field");
  assert.equal(await page.evaluate(() => document.activeElement.id), "type-field");
  await page.keyboard.type("Lo7x");
  await page.keyboard.press("Backspace");
  await waitForText(page, "FileName : [Lo7     ]");
  // A keyboard that composes a word before it hands it over, as a phone's does.
  const cdp = await page.createCDPSession();
  await cdp.send("Input.imeSetComposition", { text: "a", selectionStart: 1, selectionEnd: 1 });
  await cdp.send("Input.imeSetComposition", { text: "ab", selectionStart: 2, selectionEnd: 2 });
  await cdp.send("Input.insertText", { text: "ab" });
  await waitForText(page, "FileName : [Lo7ab   ]");
  await settled(page);
  assert.equal(await page.$eval("#type-field", (e) => e.value), "Lo7ab",
               "the input does not show what the field holds");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.magicItems.downloads().length === 1, { timeout: TextWait });
  assert.equal((await page.evaluate(() => window.magicItems.downloads()))[0].name, "Lo7ab.eld");
  await page.close();
});

test("Ctrl-C copies selected text, and is Ctrl-Break when nothing is selected", async () => {
  const cases = [
    { what: "printer pane text selected", select: true, key: "c", copied: true, ends: false },
    { what: "nothing selected", select: false, key: "c", copied: false, ends: true },
    { what: "Ctrl-Break with text selected", select: true, key: "Pause", copied: false, ends: true },
  ];
  for (const c of cases) {
    const page = await openPage(chromium.browser);
    await settled(page);
    await page.evaluate((select) => {
      window.copies = 0;
      document.addEventListener("copy", () => ++window.copies);
      if (!select) return;
      document.getElementById("paper").textContent = "A ring of warmth";
      const range = document.createRange();
      range.selectNodeContents(document.getElementById("paper"));
      window.getSelection().removeAllRanges();
      window.getSelection().addRange(range);
    }, c.select);
    await page.keyboard.down("Control");
    await page.keyboard.press(c.key);
    await page.keyboard.up("Control");
    if (c.ends) {
      assert.equal((await waitForEnd(page)).status, 255, c.what);
    } else {
      await settled(page);
      assert.equal(await page.evaluate(() => window.magicItems.ended()), null, `${c.what}: it ended`);
    }
    assert.equal(await page.evaluate(() => window.copies > 0), c.copied, `${c.what}: copied`);
    await page.close();
  }
});

test("typeahead keeps fifteen keys, as the PC's keyboard does", async () => {
  const page = await openPage(chromium.browser);
  await settled(page);
  // Forty keys in one go, faster than the program can take them.
  const queued = await page.evaluate(() => {
    const screen = document.getElementById("screen");
    for (let i = 0; i < 40; ++i) {
      screen.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", bubbles: true,
                                                          cancelable: true }));
    }
    return window.magicItems.queuedKeys();
  });
  assert.equal(queued, 15);
  await page.close();
});

test("after the end Start again is pressed from the keyboard", async () => {
  for (const key of ["Enter", "Space"]) {
    const page = await openPage(chromium.browser);
    await settled(page);
    await page.keyboard.press("ArrowUp");
    await settled(page);
    await page.keyboard.press("Enter");
    assert.equal((await waitForEnd(page)).status, 0);
    assert.equal(await page.evaluate(() => document.activeElement.id), "start-again");
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.magicItems.ended() === null, { timeout: TextWait });
    await waitForText(page, "QOB Technologies");
    await page.close();
  }
});

test("the browser keeps its own keys; the screen takes the program's while it has the focus", async () => {
  const page = await openPage(chromium.browser);
  await settled(page);
  const cases = [
    ["F1", false], ["F3", false], ["F5", false], ["F6", false], ["Tab", false],
    ["Tab", false, { shiftKey: true }], ["Escape", false], ["PageDown", false],
    ["ArrowDown", true], ["Enter", true], ["Backspace", true], ["Home", true], ["a", true],
    ["7", true], ["F10", false], ["PageUp", false], ["Insert", false], ["ArrowUp", true],
    ["ArrowLeft", true], ["ArrowRight", true], ["End", true], ["Delete", true], ["é", true],
  ];
  const taken = await page.evaluate((cases) => cases.map(([key, , extra]) => {
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...extra });
    document.getElementById("screen").dispatchEvent(event);
    return event.defaultPrevented;
  }), cases);
  assert.deepEqual(taken, cases.map(([, take]) => take));
  await page.close();

  // Tab leaves the screen for the page's controls, in order; keys there are not the
  // program's.
  const tabbing = await openPage(chromium.browser);
  await settled(tabbing);
  assert.equal(await tabbing.evaluate(() => document.activeElement.id), "screen");
  const reached = [];
  for (let i = 0; i < 2; ++i) {
    await tabbing.keyboard.press("Tab");
    reached.push(await tabbing.evaluate(() => document.activeElement.id));
  }
  // The transcript's buttons wait for a roll; its seed link is there from the start.
  assert.deepEqual(reached, ["own-tables", "seed-link"]);
  const shown = await tabbing.evaluate(() => window.magicItems.presented());
  await tabbing.keyboard.press("ArrowDown");
  await settled(tabbing);
  assert.equal(await tabbing.evaluate(() => window.magicItems.presented()), shown,
               "a key pressed on the Print button reached the program");
  await tabbing.keyboard.down("Shift");
  await tabbing.keyboard.press("Tab");
  await tabbing.keyboard.press("Tab");
  await tabbing.keyboard.up("Shift");
  assert.equal(await tabbing.evaluate(() => document.activeElement.id), "screen");
  await tabbing.keyboard.press("ArrowDown");
  await tabbing.waitForFunction((n) => window.magicItems.presented() > n, { timeout: TextWait }, shown);
  await tabbing.close();
});

// Every pair of neighbouring cells that show one solid colour (full blocks, or spaces on a
// coloured background such as the menu highlight) must show it across their seam too.
test("blocks and the highlight join at every device pixel ratio from 1 to 3", async () => {
  const page = await openPage(chromium.browser);
  await settled(page);
  for (const [n, ratio] of [1, 1.25, 1.5, 1.75, 2, 2.5, 3].entries()) {
    // A new width each time, as zoom gives, for the page to fit the screen again.
    await page.setViewport({ width: 1280 - n, height: 800, deviceScaleFactor: ratio });
    await page.waitForFunction((r) => document.getElementById("screen").dataset.fittedRatio === String(r),
                               { timeout: TextWait }, ratio);
    await settled(page);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const shot = await page.screenshot({ encoding: "base64" });
    const seams = await page.evaluate(async (png) => {
      const Palette = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500,
                       0xaaaaaa, 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff,
                       0xffff55, 0xffffff];
      const image = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const pixels = context.getImageData(0, 0, image.width, image.height).data;
      const scale = image.width / window.innerWidth;
      const bytes = window.magicItems.screen().bytes;
      const cells = document.querySelectorAll("#screen > .c");
      const solid = (i) => {
        const ch = bytes[2 * i], at = bytes[2 * i + 1];
        if (at & 0x80) return null;
        if (ch === 0xDB) return Palette[at & 15];
        if ((ch === 0x20 || ch === 0) && (at & 0x70)) return Palette[(at >> 4) & 7];
        return null;
      };
      const bad = [];
      // The device pixels either side of the seam between cells i and j, side by side or
      // one above the other, along the seam but for two pixels at either end.
      const check = (i, j, colour) => {
        const sideBySide = j === i + 1;
        const a = cells[i].getBoundingClientRect(), b = cells[j].getBoundingClientRect();
        const seam = Math.round((sideBySide ? b.left : b.top) * scale);
        const from = Math.ceil((sideBySide ? a.top : a.left) * scale) + 2;
        const to = Math.floor((sideBySide ? a.bottom : a.right) * scale) - 2;
        for (let along = from; along < to; ++along) {
          for (const across of [seam - 1, seam]) {
            const x = sideBySide ? across : along, y = sideBySide ? along : across;
            const p = 4 * (y * image.width + x);
            const got = (pixels[p] << 16) | (pixels[p + 1] << 8) | pixels[p + 2];
            const off = Math.max(Math.abs((got >> 16) - (colour >> 16)),
                                 Math.abs(((got >> 8) & 255) - ((colour >> 8) & 255)),
                                 Math.abs((got & 255) - (colour & 255)));
            if (off > 8) {
              bad.push(`cells ${i} and ${j}: #${got.toString(16).padStart(6, "0")} at ${x},${y}`);
              return;
            }
          }
        }
      };
      let pairs = 0;
      for (let i = 0; i < 2000; ++i) {
        const colour = solid(i);
        if (colour === null || colour === 0) continue;
        for (const j of [i % 80 < 79 ? i + 1 : -1, i < 1920 ? i + 80 : -1]) {
          if (j < 0 || solid(j) !== colour) continue;
          check(i, j, colour);
          ++pairs;
        }
      }
      return { pairs, bad: bad.slice(0, 5), count: bad.length };
    }, shot);
    assert.ok(seams.pairs > 100, `only ${seams.pairs} pairs of solid cells`);
    assert.deepEqual(seams.bad, [], `ratio ${ratio}: ${seams.count} seams`);
  }
  await page.close();
});

test("a chosen table named as a second download is put in place of its table; others are refused", async () => {
  const page = await openPage(chromium.browser);
  await settled(page);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "mi-web-chosen-"));
  const chosen = { "Table7 (1).dat": "seven as a second download", "table9 (12).txt": "nine as text",
                   "notes (1).txt": "no table", "Table7.bak": "no table either" };
  for (const [name, text] of Object.entries(chosen)) fs.writeFileSync(path.join(folder, name), text);
  const input = await page.$("#own-tables");
  await input.uploadFile(...Object.keys(chosen).map((n) => path.join(folder, n)));
  await page.waitForFunction(() => document.getElementById("own-tables-note").textContent !== "",
                             { timeout: TextWait });
  const result = await page.evaluate(() => {
    const fs = window.MagicItemsPage.module.FS;
    const read = (name) => new TextDecoder().decode(fs.readFile(`/tables/${name}`));
    const names = window.magicItems.files();
    return { names, seven: read("Table7.dat"), nine: read("table9.txt"),
             note: document.getElementById("own-tables-note").textContent };
  });
  assert.equal(result.seven, chosen["Table7 (1).dat"]);
  assert.equal(result.nine, chosen["table9 (12).txt"]);
  assert.equal(result.names.filter((n) => /^table7\.dat$/i.test(n)).length, 1, "two seventh tables");
  for (const name of ["Table7 (1).dat", "table9 (12).txt", "notes (1).txt", "notes.txt", "Table7.bak"]) {
    assert.ok(!result.names.includes(name), `${name} in the table folder`);
  }
  assert.match(result.note, /left out: notes \(1\)\.txt, Table7\.bak/);
  fs.rmSync(folder, { recursive: true, force: true });
  await page.close();
});

test("a phone held upright shows the screen as wide as the phone, the keys below, the printer folded", async () => {
  const cases = [
    { width: 390, height: 844, folded: true },
    { width: 320, height: 640, folded: true },
    { width: 844, height: 390, folded: false, beside: true },
  ];
  for (const c of cases) {
    const page = await openPage(chromium.browser, { viewport: phone(c.width, c.height) });
    await settled(page);
    const layout = () => page.evaluate(() => {
      const box = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width,
                 height: r.height };
      };
      return { screen: box("screen"), keys: box("touch-keys"), paper: box("paper"),
               pageWidth: document.documentElement.scrollWidth };
    });
    const seen = await layout();
    assert.ok(seen.pageWidth <= c.width, `${c.width} x ${c.height}: the page is ${seen.pageWidth} px wide`);
    assert.ok(seen.screen.right <= c.width && seen.screen.left >= 0, `${c.width} x ${c.height}: the screen is off the page, ${seen.screen.left} to ${seen.screen.right}`);
    if (c.beside) assert.ok(seen.keys.left >= seen.screen.right, `${c.width} x ${c.height}: keys not beside the screen`);
    else assert.ok(seen.keys.top >= seen.screen.bottom, `${c.width} x ${c.height}: keys over the screen`);
    if (c.folded) {
      assert.ok(seen.screen.width >= c.width - 2, `${c.width} x ${c.height}: the screen is ${seen.screen.width} px wide`);
      assert.equal(seen.paper.height, 0, "the printer pane is not folded");
      await page.tap("#fold");
      assert.ok((await layout()).paper.height > 0, "the printer pane does not unfold");
      assert.equal(await page.$eval("#fold", (b) => b.getAttribute("aria-expanded")), "true");
    } else {
      assert.ok(seen.paper.height > 0, `${c.width} x ${c.height}: no printer pane`);
    }
    await page.close();
  }
});
