// Tables kept as readable text, chosen with "Use my own tables" under the names a browser
// gives a second download ("table7 (1).txt"): the program reads them in place of the
// built-in ones, and an accented letter comes to the screen as its code page 437 glyph.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import { TextWait, launch, openPage, settled, waitForText } from "./browser.mjs";

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

const Accented = "é";
const AccentedCode = 0x82;  // é in code page 437
const lineText = (table, line) => `Cloak of the ${Accented}p${Accented}e ${table}.${line}`;

// Every stored table of the page as UTF-8 text of twenty lines that each name their table
// and line, under a browser's name for a second download of it.
function writeReadableTables(folder, storedNames) {
  const chosen = [];
  for (const stored of storedNames) {
    const table = Number(/(\d+)\.dat$/i.exec(stored)[1]);
    const lines = Array.from({ length: 20 }, (_, i) => lineText(table, i + 1));
    const name = stored.replace(/\.dat$/i, ` (${1 + (table % 3)}).txt`);
    fs.writeFileSync(path.join(folder, name), `${lines.join("\n")}\n`, "utf8");
    chosen.push({ name, as: stored.replace(/\.dat$/i, ".txt") });
  }
  return chosen;
}

test("tables chosen as text, under a second download's name, give items with their accents", async () => {
  const page = await openPage(chromium.browser, { query: "?seed=20261223" });
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await settled(page);
  const stored = (await page.evaluate(() => window.magicItems.files()))
    .filter((n) => /^table\d+\.dat$/i.test(n));
  assert.ok(stored.length > 0, "no built-in tables in the page");
  // Only the chosen text is there for the program to read.
  await page.evaluate((names) => { for (const n of names) window.magicItems.removeFile(n); }, stored);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "mi-web-readable-"));
  const chosen = writeReadableTables(folder, stored);
  const input = await page.$("#own-tables");
  await input.uploadFile(...chosen.map((c) => path.join(folder, c.name)));
  await page.waitForFunction(() => document.getElementById("own-tables-note").textContent !== "",
                             { timeout: TextWait });
  const names = await page.evaluate(() => window.magicItems.files());
  assert.deepEqual(names.filter((n) => /^table\d+\./i.test(n)).sort(), chosen.map((c) => c.as).sort());
  fs.rmSync(folder, { recursive: true, force: true });

  await page.keyboard.press("ArrowDown");
  await settled(page);
  await page.keyboard.press("Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  for (const key of ["3", "Enter"]) {
    await settled(page);
    await page.keyboard.press(key);
  }
  await waitForText(page, "On  Screen");
  await settled(page);
  await page.keyboard.press("Enter");
  await waitForText(page, "<CR>");
  await settled(page);

  const screen = await page.evaluate(() => ({ text: window.magicItems.text(),
                                              bytes: window.magicItems.screen().bytes }));
  const pattern = new RegExp(`Cloak of the ${Accented}p${Accented}e (\\d+)\\.(\\d+)`);
  const rows = screen.text.map((row, r) => ({ row, r, found: pattern.exec(row) }))
    .filter((x) => x.found !== null);
  assert.ok(rows.length > 0, `no item from the chosen tables on the screen:\n${screen.text.join("\n")}`);
  for (const { row, r, found } of rows) {
    const table = Number(found[1]), line = Number(found[2]);
    assert.ok(chosen.some((c) => Number(/(\d+)\.txt$/i.exec(c.as)[1]) === table), `table ${table}`);
    assert.ok(line >= 1 && line <= 20, `line ${line} of table ${table}`);
    // The cells under the letter hold the code page 437 byte, not the UTF-8 pair.
    const column = row.indexOf(found[0]);
    const cell = (c) => screen.bytes[(r * 80 + c) * 2];
    assert.equal(cell(column + "Cloak of the ".length), AccentedCode, `row ${r + 1}: ${row}`);
    assert.equal(cell(column + "Cloak of the ép".length), AccentedCode, `row ${r + 1}: ${row}`);
    assert.equal(cell(column + "Cloak of the é".length), "p".charCodeAt(0), `row ${r + 1}: ${row}`);
  }
  assert.deepEqual(problems, [], "errors in the page");
  await page.close();
});
