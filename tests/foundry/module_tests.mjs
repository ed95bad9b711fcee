// The Foundry module as a Foundry user gets it: the zip unpacked, its pack extracted
// again by the same pinned command line tool that compiled it, every document held to
// version 13's documented RollTable and TableResult models, and Foundry's documented draw
// (roll the formula, take every result whose range holds the total, draw a linked table
// in its turn) followed over the pack: by chance against the table tool's odds, and by
// the program's own dice against the program's own items.
import { execFileSync } from "node:child_process";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import { pathToFileURL } from "node:url";

const env = process.env;
if (!fs.existsSync(env.MI_FOUNDRY_ZIP ?? "")) {
  const why = `${env.MI_FOUNDRY_ZIP}: not built (cmake --build --preset release --target foundry_module)`;
  if (env.MI_FOUNDRY_REQUIRED === "1") {
    console.error(why);
    process.exit(1);
  }
  console.log(`skipped: ${why}`);
  process.exit(77);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "mi-foundry-"));
process.on("exit", () => fs.rmSync(work, { recursive: true, force: true }));
const unpacked = path.join(work, "module");
execFileSync("unzip", ["-q", env.MI_FOUNDRY_ZIP, "-d", unpacked]);
const module = JSON.parse(fs.readFileSync(path.join(unpacked, "module.json"), "utf8"));

// The tool in a clean environment, reading the built tables only.
function tool(...args) {
  return execFileSync(env.MI_TABLES_TOOL, args, {
    encoding: "utf8", cwd: work,
    env: { PATH: env.PATH, MAGICITEMS_TABLES: env.MI_TABLES, XDG_DATA_HOME: "/nonexistent",
      XDG_DATA_DIRS: "/nonexistent", LC_ALL: "C.UTF-8", TERM: "dumb" },
  });
}

function readFolder(folder) {
  const byId = new Map();
  for (const name of fs.readdirSync(folder).filter(n => n.endsWith(".json"))) {
    const document = JSON.parse(fs.readFileSync(path.join(folder, name), "utf8"));
    byId.set(document._id, document);
  }
  return byId;
}

const sourcesFolder = path.join(work, "sources");
fs.mkdirSync(sourcesFolder);
tool("export", "--format", "foundry", "--out", sourcesFolder);
const sources = readFolder(sourcesFolder);

const { extractPack } = await import(
  pathToFileURL(path.join(env.MI_FOUNDRY_CLI, "@foundryvtt", "foundryvtt-cli", "index.mjs")).href);
const pack = module.packs?.[0];
const extractedFolder = path.join(work, "extracted");
await extractPack(path.join(unpacked, pack.path), extractedFolder);
const tables = readFolder(extractedFolder);
const byTableNumber = new Map([...tables.values()].map(t => [t.flags.magicitems.table, t]));

test("module.json holds the documented manifest fields with their types", () => {
  const documented = new Set(["id", "title", "description", "version", "authors", "compatibility", "packs",
    "manifest", "download", "license", "url", "readme", "bugs", "changelog", "media", "languages", "esmodules",
    "scripts", "styles", "relationships", "socket", "flags", "packFolders", "library", "protected",
    "exclusive", "persistentStorage", "documentTypes", "coreTranslation", "type"]);
  for (const key of Object.keys(module)) assert.ok(documented.has(key), `module.json has ${key}`);
  assert.equal(module.id, "magicitems");
  for (const key of ["title", "description", "version"]) assert.equal(typeof module[key], "string", key);
  assert.equal(module.version, env.MI_FOUNDRY_VERSION);
  assert.ok(Array.isArray(module.authors) && module.authors.every(a => typeof a.name === "string"));
  assert.equal(module.compatibility.minimum, "13");
  assert.match(module.compatibility.verified, /^13\.\d+$/);
  assert.ok([...tables.values()].every(t => t._stats.coreVersion === module.compatibility.verified),
    "the documents are those of the verified build");
  assert.equal(module.packs.length, 1);
  assert.deepEqual(Object.keys(pack).sort(), ["label", "name", "ownership", "path", "type"]);
  assert.equal(pack.type, "RollTable");
  assert.ok(fs.statSync(path.join(unpacked, pack.path, "CURRENT")).isFile(), "the pack is a LevelDB folder");
  assert.ok(fs.existsSync(path.join(unpacked, module.license)));
  // Where it is published is the build's setting, with no host of its own.
  for (const [key, wanted] of [["manifest", env.MI_FOUNDRY_MANIFEST_URL], ["download", env.MI_FOUNDRY_DOWNLOAD_URL]]) {
    if (wanted) assert.equal(module[key], wanted);
    else assert.ok(!(key in module), `${key} left out when not configured`);
  }
});

test("the module build refuses a source the pack compiler would pass over", async () => {
  const { readSources } = await import(new URL("../../foundry/build_module.mjs", import.meta.url).href);
  assert.equal(readSources(sourcesFolder).length, sources.size);
  const armour = JSON.parse(fs.readFileSync(path.join(sourcesFolder, "table23.json"), "utf8"));
  for (const [what, spoil] of [["table", d => delete d._key], ["result", d => delete d.results[3]._key],
    ["result", d => { d.results[0]._key = "!tables.results!miTable001000000.miResult001ln001"; }]]) {
    const folder = fs.mkdtempSync(path.join(work, "spoilt-"));
    const copy = structuredClone(armour);
    spoil(copy);
    fs.writeFileSync(path.join(folder, "table23.json"), JSON.stringify(copy));
    assert.throws(() => readSources(folder), /_key/, what);
  }
});

test("the pack extracted again is the table tool's sources, document for document", () => {
  assert.equal(tables.size, sources.size);
  for (const [id, source] of sources) assert.deepStrictEqual(tables.get(id), source, id);
});

const ID = /^[A-Za-z0-9]{16}$/;
const tableModel = {
  _id: "id", name: "string", img: "string", description: "string", results: "array", formula: "string",
  replacement: "boolean", displayRoll: "boolean", folder: "null", sort: "integer", ownership: "object",
  flags: "object", _stats: "object", _key: "string",
};
const resultModel = {
  _id: "id", type: "string", name: "string", img: "string", description: "string", documentUuid: "uuid",
  weight: "integer", range: "array", drawn: "boolean", flags: "object", _stats: "object", _key: "string",
};
function typeOf(value) {
  if (value === null) return "null";
  if (Array.isArray(value)) return "array";
  if (Number.isInteger(value)) return "integer";
  return typeof value;
}
function checkFields(document, model, what) {
  assert.deepEqual(Object.keys(document).sort(), Object.keys(model).sort(), `${what}: the model's fields`);
  for (const [key, type] of Object.entries(model)) {
    const value = document[key];
    if (type === "id") assert.match(value, ID, `${what}.${key}`);
    else if (type === "uuid") assert.ok(value === null || typeof value === "string", `${what}.${key}`);
    else assert.equal(typeOf(value), type, `${what}.${key}`);
  }
}
function uuidOf(table) {
  return `Compendium.${module.id}.${pack.name}.RollTable.${table._id}`;
}
const byUuid = new Map([...tables.values()].map(t => [uuidOf(t), t]));

test("every document has version 13's fields and types, every range covers its formula once", () => {
  const seen = new Set();
  for (const table of tables.values()) {
    checkFields(table, tableModel, table.name);
    assert.equal(table._key, `!tables!${table._id}`);
    const faces = Number(/^1d(\d+)$/.exec(table.formula)?.[1]);
    assert.ok(faces > 0, `${table.name}: formula ${table.formula}`);
    const cover = new Array(faces + 1).fill(0);
    for (const result of table.results) {
      const what = `${table.name}: ${result.name}`;
      checkFields(result, resultModel, what);
      assert.ok(!seen.has(result._id), `${what}: one id for one result`);
      seen.add(result._id);
      assert.equal(result._key, `!tables.results!${table._id}.${result._id}`);
      assert.ok(["text", "document"].includes(result.type), what);
      assert.equal(result.drawn, false);
      assert.equal(result.range.length, 2);
      const [low, high] = result.range;
      assert.ok(Number.isInteger(low) && Number.isInteger(high) && low >= 1 && low <= high && high <= faces, what);
      assert.equal(result.weight, high - low + 1, what);
      assert.ok(!/[<>]/.test(result.description.replace(/<\/?p>/g, "")), `${what}: description is escaped HTML`);
      if (result.type === "document") {
        assert.ok(byUuid.has(result.documentUuid), `${what}: ${result.documentUuid} resolves in the pack`);
      } else {
        assert.equal(result.documentUuid, null, what);
      }
      // The bonus is drawn beside the line, so its range lies over the lines'.
      if (result.flags.magicitems?.beside) continue;
      for (let roll = low; roll <= high; ++roll) cover[roll] += 1;
    }
    assert.deepEqual(cover.slice(1), new Array(faces).fill(1), `${table.name}: each roll reads one result`);
  }
});

test("ids are made from the table and line, so a new release keeps every link", () => {
  const armour = byTableNumber.get(23);
  assert.equal(armour._id, "miTable023000000");
  assert.equal(armour.results[0]._id, "miResult023ln001");
  const choice = byTableNumber.get(0);
  assert.ok(choice.results.some(r => r._id === "miResult000lk023" && r.documentUuid === uuidOf(armour)));
  const line20 = armour.results.find(r => r.range[0] === 20);
  assert.equal(line20.documentUuid, uuidOf(byTableNumber.get(24)));
});

// Foundry's draw of a table: the formula rolled, every result whose range holds the total
// taken, and a result linking a RollTable drawn in its turn (the recursive draw). `roll`
// gives the total for a table; what comes back are the text results reached.
function draw(table, roll) {
  const faces = Number(/^1d(\d+)$/.exec(table.formula)[1]);
  const total = roll(table, faces);
  const reached = [];
  for (const result of table.results) {
    if (total < result.range[0] || total > result.range[1]) continue;
    if (result.type === "document" && byUuid.has(result.documentUuid)) {
      reached.push(...draw(byUuid.get(result.documentUuid), roll));
    } else {
      reached.push(result);
    }
  }
  return reached;
}

// What a draw gives as the program writes it: the line and its bonus suffix.
function outcome(results) {
  const line = results.filter(r => r.flags.magicitems?.line !== undefined);
  const bonus = results.filter(r => r.flags.magicitems?.suffix !== undefined);
  assert.equal(line.length, 1, `one line drawn: ${results.map(r => r.name).join(", ")}`);
  assert.ok(bonus.length <= 1);
  const { table, line: lineNumber } = line[0].flags.magicitems;
  const suffix = bonus.length ? bonus[0].flags.magicitems.suffix : "";
  return { table, line: lineNumber, suffix, text: line[0].name + suffix };
}

// A small seeded generator, so that the draws are the same on every run.
function generator(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function parseOdds() {
  const rows = tool("odds", "--format", "csv").trim().split("\n").slice(1);
  const odds = new Map();
  for (const row of rows) {
    // table,file,table_percent,line,item,suffix,chance,percent; the item may be quoted.
    const fields = row.match(/("([^"]|"")*"|[^,]*)(,|$)/g).map(f => f.replace(/,$/, ""));
    const [table, , , line, , suffix, chance] = fields;
    const [numerator, denominator] = chance.split("/").map(Number);
    odds.set(`${table}/${line}/${suffix}`, numerator / denominator);
  }
  return odds;
}

test("200,000 draws through the pack give each item at the odds' chance (chi-square)", t => {
  const odds = parseOdds();
  const random = generator(20260425);
  const counts = new Map();
  const draws = 200000;
  const choice = byTableNumber.get(0);
  for (let i = 0; i < draws; ++i) {
    const got = outcome(draw(choice, (table, faces) => 1 + Math.floor(random() * faces)));
    const key = `${got.table}/${got.line}/${got.suffix}`;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  for (const key of counts.keys()) assert.ok(odds.has(key), `${key} drawn, yet the odds give it no chance`);
  const total = [...odds.values()].reduce((a, b) => a + b, 0);
  assert.ok(Math.abs(total - 1) < 1e-9);
  // Items expected fewer than 5 times are pooled, as the test needs.
  let statistic = 0, bins = 0, pooledExpected = 0, pooledSeen = 0;
  for (const [key, chance] of odds) {
    const expected = chance * draws, seen = counts.get(key) ?? 0;
    if (expected < 5) {
      pooledExpected += expected;
      pooledSeen += seen;
      continue;
    }
    statistic += (seen - expected) ** 2 / expected;
    bins += 1;
  }
  if (pooledExpected > 0) {
    statistic += (pooledSeen - pooledExpected) ** 2 / pooledExpected;
    bins += 1;
  }
  // The chi-square quantile at 1 - 1e-6 (Wilson and Hilferty): a correct draw fails it once
  // in a million seeds, a table with one line's share wrong by a fifth fails it always.
  const df = bins - 1, z = 4.753;
  const bound = df * (1 - 2 / (9 * df) + z * Math.sqrt(2 / (9 * df))) ** 3;
  t.diagnostic(`chi-square ${statistic.toFixed(1)}, ${df} degrees of freedom, bound ${bound.toFixed(1)}`);
  assert.ok(statistic < bound, `chi-square ${statistic.toFixed(1)} over ${df} degrees is above ${bound.toFixed(1)}`);
  assert.ok(bins > 400, `${bins} bins`);
});

// The program's draws of one item from its JSON record: the d100, the further die where
// there is one, both bonus d20s, the line, and the d4 and the line of a roll sent on.
function programRolls(record) {
  const draws = record.draws.map(d => d.roll);
  const dice = record.draws.map(d => d.die);
  let i = 0;
  const d100 = draws[i++];
  const face = dice[i] !== 20 ? draws[i++] : 1;
  const [suffixA, suffixB, line] = [draws[i++], draws[i++], draws[i++]];
  const d4 = dice[i] === 4 ? draws[i++] : null;
  const sentOn = i < draws.length ? draws[i++] : null;
  return { d100, face, suffixA, suffixB, line, d4, sentOn };
}

test("the program's own dice drawn through the pack give the program's items, over the golden seeds", t => {
  const corpus = path.join(env.MI_GOLDEN, "batch");
  let compared = 0, sentOn = 0, bonus = 0;
  for (const seed of fs.readdirSync(corpus)) {
    for (const file of ["items.jsonl", "hoard.jsonl"]) {
      const where = path.join(corpus, seed, file);
      if (!fs.existsSync(where)) continue;
      for (const line of fs.readFileSync(where, "utf8").split("\n").filter(Boolean)) {
        const record = JSON.parse(line);
        if (record.type !== "item") continue;
        const dice = programRolls(record);
        const chosen = record.chosen_table;
        const roll = (table, faces) => {
          const number = table.flags.magicitems.table;
          if (number === 0) {
            // The 1d600 total that stands for this d100 and further die.
            const row = table.results.find(r => {
              const { d100, face } = r.flags.magicitems;
              return d100[0] <= dice.d100 && dice.d100 <= d100[1] && face === dice.face;
            });
            return row.range[0] + (dice.d100 - row.flags.magicitems.d100[0]) * (6 / row.flags.magicitems.die);
          }
          if (number === 100) return chosen === 23 ? dice.suffixA : dice.suffixB;
          if (number === 101) return dice.d4;
          if (number === chosen) return dice.line;
          assert.ok(dice.sentOn !== null, `${seed}/${file} #${record.number}: table ${number} rolled`);
          return dice.sentOn;
        };
        const got = outcome(draw(byTableNumber.get(0), roll));
        const what = `${seed}/${file} #${record.number}`;
        assert.equal(got.text, record.text, what);
        assert.equal(got.table, record.table, what);
        assert.equal(got.line, record.line, what);
        assert.equal(got.suffix, record.suffix, what);
        compared += 1;
        if (record.sent_on_from !== null) sentOn += 1;
        if (record.suffix !== "") bonus += 1;
      }
    }
  }
  t.diagnostic(`${compared} items, ${sentOn} sent on, ${bonus} with a bonus`);
  // The seeds reach the roll sent on and the bonus, so both links are followed.
  assert.ok(compared > 100 && sentOn > 0 && bonus > 0, `${compared} items, ${sentOn} sent on, ${bonus} with a bonus`);
});
