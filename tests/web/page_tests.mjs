// The page in headless Chromium against the terminal program: for each scenario of
// scenarios.json, the same seed and keys on both, and the same screens, exit status and
// file bytes from both. Run by ctest (test web_page); exits 77 when something it needs is
// not there, with one line saying what.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { pagePath, KnownDevices, TextWait, EndWait, launch } from "./browser.mjs";

const DownloadWait = 30000;

const scenarios = JSON.parse(fs.readFileSync(process.env.MI_SCENARIOS, "utf8"));
const pageKeys = { up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight",
                   enter: "Enter", backspace: "Backspace", home: "Home", end: "End",
                   delete: "Delete" };
const shapes = ["hidden", "normal", "typing"];

function runReference(scenario) {
  return new Promise((resolve, reject) => {
    execFile(process.env.MI_REFERENCE,
             [process.env.MI_TERMINAL, process.env.MI_TABLES, process.env.MI_SCENARIOS,
              scenario.name, scenario.seed],
             { maxBuffer: 64 << 20, timeout: 300000 },
             (error, stdout, stderr) => {
               let result = null;
               try { result = JSON.parse(stdout); } catch { /* reported below */ }
               if (result && !result.error && !error) resolve(result);
               else reject(new Error(`terminal side: ${result?.error || stderr || error}`));
             });
  });
}

let browser;
let chromium;

before(async () => {
  chromium = await launch();
  browser = chromium.browser;
});

after(async () => {
  await chromium?.close();
});

async function settled(page) {
  await page.waitForFunction(() => window.magicItems.waitingForKey(), { timeout: TextWait });
}

async function snapshot(page) {
  const screen = await page.evaluate(() => window.magicItems.screen());
  return { bytes: screen.bytes.map((b, i) => (i % 2 === 0 && b === 0 ? 0x20 : b)),
           column: screen.column, row: screen.row, cursor: shapes[screen.shape] };
}

async function downloadLatest(page, folder) {
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  const name = await page.$eval("#downloads li:last-child a", (a) => a.download);
  await page.click("#downloads li:last-child a");
  const file = path.join(folder, name);
  const deadline = Date.now() + DownloadWait;
  while (!fs.existsSync(file) || fs.readdirSync(folder).some((n) => n.endsWith(".crdownload"))) {
    if (Date.now() > deadline) throw new Error(`no download of ${name}`);
    await new Promise((r) => setTimeout(r, 50));
  }
  return Array.from(fs.readFileSync(file));
}

// Takes every built-in table out and chooses copies of them, named in capitals, with
// "Use my own tables", as a game master would.
async function useOwnTables(page) {
  const copies = fs.mkdtempSync(path.join(os.tmpdir(), "mi-web-tables-"));
  const names = fs.readdirSync(process.env.MI_TABLES).filter((n) => n.endsWith(".dat"));
  for (const name of names) {
    fs.copyFileSync(path.join(process.env.MI_TABLES, name), path.join(copies, name.toUpperCase()));
  }
  await page.evaluate(() => {
    for (const name of window.magicItems.files()) window.magicItems.removeFile(name);
  });
  const input = await page.$("#own-tables");
  await input.uploadFile(...names.map((n) => path.join(copies, n.toUpperCase())));
  await page.waitForFunction((count) => window.magicItems.files().length === count,
                             { timeout: TextWait }, names.length);
  const inFolder = await page.evaluate(() => window.magicItems.files());
  assert.deepEqual(inFolder.sort(), names.map((n) => n.toUpperCase()).sort());
  fs.rmSync(copies, { recursive: true, force: true });
}

async function runPage(scenario) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "mi-web-downloads-"));
  const url = pathToFileURL(pagePath);
  url.search = `?seed=${scenario.seed}`;
  await page.goto(url.href);
  const result = { snapshots: {}, files: {}, bells: {} };
  for (const step of scenario.steps) {
    if (step.waitText !== undefined) {
      await page.waitForFunction((text) => window.magicItems.text().some((r) => r.includes(text)),
                                 { timeout: TextWait }, step.waitText);
    } else if (step.keys) {
      for (const key of step.keys) {
        await settled(page);
        if (key === "ctrl-c") {
          await page.keyboard.down("Control");
          await page.keyboard.press("c");
          await page.keyboard.up("Control");
        } else {
          await page.keyboard.press(pageKeys[key] || key);
        }
      }
    } else if (step.snapshot) {
      await settled(page);
      result.snapshots[step.snapshot] = await snapshot(page);
    } else if (step.removeTables) {
      await page.evaluate(() => {
        for (const name of window.magicItems.files()) window.magicItems.removeFile(name);
      });
    } else if (step.end) {
      await page.waitForFunction(() => window.magicItems.ended() !== null, { timeout: EndWait });
      const ended = await page.evaluate(() => window.magicItems.ended());
      result.status = ended.status;
      result.message = ended.message;
      result.endText = await page.$eval("#end", (e) => e.innerText);
      result.snapshots.end = await snapshot(page);
    } else if (step.bells) {
      await settled(page);
      result.bells[step.bells] = await page.evaluate(() => window.magicItems.beeps());
    } else if (step.printed) {
      await settled(page);
      result.printed = await page.evaluate(() => window.magicItems.printedBytes());
    } else if (step.ownTables) {
      await useOwnTables(page);
    } else if (step.file) {
      await settled(page);
      result.files[step.file] = await downloadLatest(page, downloads);
    }
  }
  result.rolls = await page.evaluate(() => window.magicItems.rolls());
  await page.close();
  fs.rmSync(downloads, { recursive: true, force: true });
  assert.deepEqual(problems, [], "errors in the page");
  return result;
}

const words = (text) => text.replace(/\s+/g, " ").trim();
const rowsOf = (snapshot) => Array.from({ length: 25 }, (_, r) =>
  String.fromCharCode(...snapshot.bytes.slice(r * 160, r * 160 + 160).filter((_, i) => i % 2 === 0)));
// A file's or the printer's lines, as the terminal wrote them, without their line ends.
const linesOf = (bytes) => Buffer.from(bytes).toString("latin1").split(/\r?\n|\f/)
  .map(words).filter((line) => line !== "");

// The rolls the terminal showed or wrote, in the order made, as the transcript should
// list them: an item's row, a count roll's result with its level, a weapon sheet's rows
// with each value carried on below its start joined to it again, and the lines of the
// files and the printer.
function rollsOnTerminal(scenario, terminal) {
  const rolls = [];
  for (const step of scenario.steps) {
    const shot = step.snapshot && terminal.snapshots[step.snapshot];
    if (!shot) continue;
    const rows = rowsOf(shot);
    if (/^item \d+$/.test(step.snapshot)) {
      rolls.push({ to: "screen", lines: [words(rows.find((r) => /Item # \d+:/.test(r)))] });
    } else if (/^level roll/.test(step.snapshot)) {
      const level = /for Level (\d+) PC/.exec(rows.join("\n"))[1];
      const result = words(rows.find((r) => r.includes("Eldri Items !")));
      rolls.push({ to: "screen", lines: [`Level ${level} PC: ${result}`] });
    } else if (step.snapshot === "weapon sheet") {
      const lines = [];
      for (const row of rows.slice(14, 23)) {
        if (words(row) === "" || words(row) === "<CR>") continue;
        if (row[2] !== " ") lines.push(words(row.replace("<CR>", "")));
        else lines[lines.length - 1] += ` ${words(row.replace("<CR>", ""))}`;
      }
      rolls.push({ to: "screen", lines });
    }
  }
  for (const [name, bytes] of Object.entries(terminal.files)) {
    linesOf(bytes).forEach((line, i) => rolls.push({ to: name, lines: [`Item # ${i + 1}: ${line}`] }));
  }
  if (terminal.printed) {
    linesOf(terminal.printed).forEach((line, i) =>
      rolls.push({ to: "printer", lines: [`Item # ${i + 1}: ${line}`] }));
  }
  return rolls;
}

// The rows that differ, as text, to make a failure readable.
function screenDifference(expected, actual) {
  const rows = [];
  for (let r = 0; r < 25; ++r) {
    const at = r * 160;
    const e = expected.bytes.slice(at, at + 160), a = actual.bytes.slice(at, at + 160);
    if (e.join() !== a.join()) {
      const text = (b) => String.fromCharCode(...b.filter((_, i) => i % 2 === 0));
      rows.push(`row ${r + 1}\n  terminal: ${text(e)}\n  page:     ${text(a)}`);
    }
  }
  return rows.join("\n");
}

function sameScreen(name, expected, actual) {
  assert.ok(actual, `no page screen for ${name}`);
  const difference = screenDifference(expected, actual);
  assert.equal(difference, "", `${name}: the screens differ\n${difference}`);
  // At the end the terminal has been given back its own cursor shape; only the place
  // is the program's.
  const cursor = (s) => ({ column: s.column, row: s.row, cursor: name === "end" ? "-" : s.cursor });
  assert.deepEqual(cursor(actual), cursor(expected), `${name}: the cursor differs`);
}

for (const scenario of scenarios) {
  test(scenario.name, async () => {
    const [terminal, page] = await Promise.all([runReference(scenario), runPage(scenario)]);
    for (const name of Object.keys(terminal.snapshots)) {
      sameScreen(name, terminal.snapshots[name], page.snapshots[name]);
    }
    assert.deepEqual(page.bells, terminal.bells, "bells");
    assert.deepEqual(page.rolls.map((r) => ({ to: r.to, lines: r.lines.map(words) })),
                     rollsOnTerminal(scenario, terminal), "the transcript differs from the terminal");
    for (const count of Object.values(terminal.bells)) assert.ok(count > 0, "no bell rang");
    if (terminal.printed) {
      assert.ok(terminal.printed.length > 0, "nothing printed on the terminal side");
      assert.deepEqual(page.printed, terminal.printed, "the printed bytes differ");
    }
    assert.equal(page.status, terminal.status, "exit status");
    assert.match(page.endText, new RegExp(`exit status ${terminal.status}\\b`));
    for (const [name, bytes] of Object.entries(terminal.files)) {
      assert.ok(bytes.length > 0, `${name} is empty on the terminal side`);
      assert.ok(Buffer.from(page.files[name]).equals(Buffer.from(bytes)),
                `${name}: the download differs from the terminal's file`);
    }
    if (terminal.status !== 0 && terminal.status !== 255) {
      // A run-time error: its message, as the terminal shows it, on the end pane.
      const screen = String.fromCharCode(...terminal.snapshots.end.bytes.filter((_, i) => i % 2 === 0));
      const message = /Runtime error \d{3} at [0-9A-F]{4}:[0-9A-F]{4}\./.exec(screen);
      assert.ok(message, "no run-time error message on the terminal");
      assert.equal(page.message, message[0]);
      assert.ok(page.endText.includes(message[0]), "the end pane shows the message");
    }
  });
}

// The page's own behaviour, where the terminal has nothing to compare with.

async function openPage(query = "") {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  const url = pathToFileURL(pagePath);
  url.search = query;
  await page.goto(url.href);
  return page;
}

test("a flush touches exactly the cells that changed", async () => {
  const page = await openPage("?seed=1");
  await settled(page);
  const before = (await snapshot(page)).bytes;
  await page.evaluate(() => {
    const cells = Array.from(document.querySelectorAll("#screen > .c"));
    window.touchedCells = new Set();
    new MutationObserver((records) => {
      for (const record of records) {
        let node = record.target;
        while (node && !(node.classList && node.classList.contains("c"))) node = node.parentNode;
        if (node) window.touchedCells.add(cells.indexOf(node));
      }
    }).observe(document.getElementById("screen"),
               { subtree: true, childList: true, characterData: true, attributes: true });
  });
  await page.keyboard.press("ArrowDown");
  await page.waitForFunction(() => window.magicItems.presented() >= 2 &&
                             window.magicItems.waitingForKey(), { timeout: TextWait });
  const after = (await snapshot(page)).bytes;
  const touched = await page.evaluate(() => Array.from(window.touchedCells).sort((a, b) => a - b));
  const changed = [];
  for (let i = 0; i < 2000; ++i) {
    if (before[2 * i] !== after[2 * i] || before[2 * i + 1] !== after[2 * i + 1]) changed.push(i);
  }
  assert.ok(changed.length > 0, "one Down changed nothing");
  assert.deepEqual(touched, changed);
  await page.close();
});

test("the screen fits the window with cells of 8 x 16 and blocks that join", async () => {
  const page = await openPage();
  await settled(page);
  for (const [width, height] of [[1600, 1000], [700, 420], [420, 800]]) {
    await page.setViewport({ width, height });
    await page.waitForFunction((w) => document.getElementById("screen").dataset.fittedWidth === String(w),
                               { timeout: TextWait }, width);
    const box = await page.evaluate(() => {
      const cells = document.querySelectorAll("#screen > .c");
      const first = cells[0].getBoundingClientRect();
      const last = cells[1999].getBoundingClientRect();
      // The first full block of the banner and its neighbour, side by side.
      const bytes = window.magicItems.screen().bytes;
      let block = -1;
      for (let i = 0; i < 1999 && block < 0; ++i) {
        if (bytes[2 * i] === 0xDB && bytes[2 * i + 2] === 0xDB) block = i;
      }
      const a = cells[block].getBoundingClientRect(), b = cells[block + 1].getBoundingClientRect();
      return { cellWidth: first.width, cellHeight: first.height, right: last.right,
               bottom: last.bottom, gap: b.left - a.right, text: cells[block].textContent };
    });
    assert.equal(box.cellHeight, 2 * box.cellWidth, `${width} x ${height}: the cells' proportions`);
    assert.ok(box.right <= width, `${width} x ${height}: the screen is wider than the window`);
    assert.ok(box.cellWidth >= 4);
    assert.equal(box.gap, 0, "a gap between two blocks");
    assert.equal(box.text, "", "a block drawn as a font glyph");
  }
  await page.close();
});

test("a seed that is not one stops before the program starts, with status 2", async () => {
  const page = await openPage("?seed=24:00:00.00");
  await page.waitForFunction(() => window.magicItems.ended() !== null, { timeout: TextWait });
  const ended = await page.evaluate(() => window.magicItems.ended());
  assert.equal(ended.status, 2);
  assert.match(ended.message, /24:00:00\.00.*hour/);
  assert.match(await page.$eval("#end", (e) => e.innerText), /exit status 2\b/);
  await page.close();
});

test("Start again after Ctrl-Break runs a fresh program", async () => {
  const page = await openPage("?seed=99");
  await settled(page);
  const title = (await snapshot(page)).bytes;
  await page.keyboard.press("ArrowDown");
  await settled(page);
  await page.keyboard.down("Control");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  await page.waitForFunction(() => window.magicItems.ended() !== null, { timeout: TextWait });
  assert.equal((await page.evaluate(() => window.magicItems.ended())).status, 255);
  assert.ok((await page.evaluate(() => window.magicItems.text().join("\n"))).includes("^C"));
  await page.click("#start-again");
  await page.waitForFunction(() => window.magicItems.ended() === null, { timeout: TextWait });
  await settled(page);
  assert.deepEqual((await snapshot(page)).bytes, title, "not the first screen again");
  assert.equal(await page.$eval("#end", (e) => e.hidden), true);
  await page.close();
});

test("on a touch screen the buttons under the screen give the keys, digits in a number field", async () => {
  const page = await browser.newPage();
  await page.emulate(KnownDevices["iPad Mini landscape"]);
  await page.goto(pathToFileURL(pagePath).href);
  await settled(page);
  const visible = (selector) => page.$eval(selector, (e) => e.getBoundingClientRect().height > 0);
  assert.ok(await visible("#touch-keys"), "no touch keys on a touch screen");
  assert.ok(!(await visible("#digit-keys")), "digits where no number field is open");
  await page.tap('#touch-keys button[data-key="down"]');
  await settled(page);
  await page.tap('#touch-keys button[data-key="enter"]');
  await page.waitForFunction(() => window.magicItems.text().some((r) => r.includes("Number of Items")),
                             { timeout: TextWait });
  await settled(page);
  assert.ok(await visible("#digit-keys"), "no digits in a number field");
  await page.tap('#digit-keys button[data-code="55"]');
  await settled(page);
  await page.tap('#touch-keys button[data-key="backspace"]');
  await settled(page);
  await page.tap('#digit-keys button[data-code="50"]');
  await settled(page);
  assert.ok((await page.evaluate(() => window.magicItems.text())).some((r) => r.includes("Generate: [2 ]")));
  await page.tap('#touch-keys button[data-key="enter"]');
  await page.waitForFunction(() => window.magicItems.text().some((r) => r.includes("How would you like")),
                             { timeout: TextWait });
  await page.close();
});
