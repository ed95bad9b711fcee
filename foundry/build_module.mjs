// Builds the Foundry VTT module of the item tables: the RollTable sources the table tool
// wrote are compiled into the module's LevelDB compendium pack by Foundry's own command
// line tool, module.json is written beside it, and both are zipped as Foundry installs a
// module.
//
//   node build_module.mjs --sources DIR --cli DIR --out DIR --version V
//                         [--manifest URL] [--download URL]
//
// --cli is the node_modules folder where `npm ci` installed this folder's package.json.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

export const MODULE_ID = "magicitems";
export const PACK_NAME = "magic-item-tables";

function options(argv) {
  const found = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith("--") || i + 1 >= argv.length) throw new Error(`unexpected argument ${argv[i]}`);
    found[argv[i].slice(2)] = argv[i + 1];
  }
  for (const needed of ["sources", "cli", "out", "version"]) {
    if (!found[needed]) throw new Error(`--${needed} is needed`);
  }
  return found;
}

// The pack compiler passes over a file without a _key in silence, which would leave a
// table out of the pack: every document and result must carry the key of its id.
export function readSources(folder) {
  const documents = [];
  for (const name of fs.readdirSync(folder).filter(n => n.endsWith(".json")).sort()) {
    const table = JSON.parse(fs.readFileSync(path.join(folder, name), "utf8"));
    if (table._key !== `!tables!${table._id}`) throw new Error(`${name}: _key is not !tables!${table._id}`);
    for (const result of table.results ?? []) {
      const key = `!tables.results!${table._id}.${result._id}`;
      if (result._key !== key) throw new Error(`${name}: result ${result._id} has no _key ${key}`);
    }
    documents.push(table);
  }
  if (documents.length === 0) throw new Error(`${folder}: no documents`);
  return documents;
}

export function manifest({ version, coreVersion, manifestUrl, downloadUrl }) {
  const module = {
    id: MODULE_ID,
    title: "Magic Items: item tables",
    description: "<p>The item tables of Magic Items as RollTables. A draw of the <em>Magic item table " +
      "choice</em> rolls on through the item table it gives, the named pieces and the bonus, as the " +
      "program rolls.</p>",
    version,
    authors: [{ name: "The Magic Items authors" }],
    compatibility: { minimum: "13", verified: coreVersion },
    packs: [{
      name: PACK_NAME,
      label: "Magic item tables",
      path: `packs/${PACK_NAME}`,
      type: "RollTable",
      ownership: { PLAYER: "OBSERVER", ASSISTANT: "OWNER" },
    }],
    license: "LICENSE",
  };
  // Where the module is published is the publisher's to say.
  if (manifestUrl) module.manifest = manifestUrl;
  if (downloadUrl) module.download = downloadUrl;
  return module;
}

async function main() {
  const started = performance.now();
  const given = options(process.argv.slice(2));
  const { compilePack } = await import(
    pathToFileURL(path.join(given.cli, "@foundryvtt", "foundryvtt-cli", "index.mjs")).href);
  const documents = readSources(given.sources);
  const coreVersions = new Set(documents.map(d => d._stats?.coreVersion));
  if (coreVersions.size !== 1 || !/^13\.\d+$/.test([...coreVersions][0] ?? "")) {
    throw new Error(`the sources name no one version 13 build: ${[...coreVersions].join(", ")}`);
  }

  const staging = path.join(given.out, MODULE_ID);
  fs.rmSync(staging, { recursive: true, force: true });
  fs.mkdirSync(path.join(staging, "packs"), { recursive: true });
  await compilePack(given.sources, path.join(staging, "packs", PACK_NAME));
  // The pack's lock and log are the compiler's, not the module's.
  for (const name of fs.readdirSync(path.join(staging, "packs", PACK_NAME))) {
    if (name === "LOCK" || name.startsWith("LOG")) fs.rmSync(path.join(staging, "packs", PACK_NAME, name));
  }
  const module = manifest({
    version: given.version, coreVersion: [...coreVersions][0], manifestUrl: given.manifest,
    downloadUrl: given.download,
  });
  fs.writeFileSync(path.join(staging, "module.json"), JSON.stringify(module, null, 2) + "\n");
  if (given.license) fs.copyFileSync(given.license, path.join(staging, "LICENSE"));

  const zip = path.resolve(given.out, `${MODULE_ID}-foundry-${given.version}.zip`);
  fs.rmSync(zip, { force: true });
  execFileSync("zip", ["-q", "-r", "-X", zip, "."], { cwd: staging, stdio: "inherit" });
  const seconds = ((performance.now() - started) / 1000).toFixed(2);
  console.log(`${path.basename(zip)}: ${fs.statSync(zip).size} bytes, ${documents.length} tables, ${seconds} s`);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  main().catch(error => {
    console.error(`build_module: ${error.message}`);
    process.exit(1);
  });
}
