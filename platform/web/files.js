// The module's file system from the page's side: the item list file offered as a
// download when the program closes it, and the user's own table files put over the
// built-in ones.
(function (page) {
  "use strict";
  const TableFolder = "/tables";
  // The user's own tables, by their names in lower case, as { name, bytes }; put into
  // every fresh module before it starts.
  const ownTables = new Map();
  const downloads = [];
  // The names of the tables the module carries, as a file system of their own: taken
  // from the first module, before a test or the user takes any out.
  let builtInTables = null;

  function listedFolder(fs) {
    const names = fs.readdir(TableFolder);
    return { readdir: () => names };
  }

  // The PC compares names without regard to case; so do these.
  function nameInFolder(fs, name) {
    const wanted = name.toLowerCase();
    for (const entry of fs.readdir(TableFolder)) {
      if (entry.toLowerCase() === wanted) return entry;
    }
    return null;
  }

  function putOwnTables(fs) {
    if (builtInTables === null) builtInTables = listedFolder(fs);
    for (const { name, bytes } of ownTables.values()) {
      const old = nameInFolder(fs, name);
      if (old !== null) fs.unlink(`${TableFolder}/${old}`);
      fs.writeFile(`${TableFolder}/${name}`, bytes);
    }
  }

  // The name a chosen file is put under: the browser names a second download of
  // Table7.dat "Table7 (1).dat", and the program would never read that. A table kept as
  // text (tableN.txt) keeps its .txt, for the program's own table search to find. Null
  // for a file that is no table the program reads.
  function tableNameFor(fs, fileName) {
    const parts = /^(.*?)(?: \(\d+\))?\.(dat|txt)$/i.exec(fileName);
    if (parts === null || nameInFolder(fs, `${parts[1]}.dat`) === null) return null;
    return `${parts[1]}.${parts[2]}`;
  }

  async function chooseOwnTables(files) {
    const refused = [];
    for (const file of files) {
      const name = builtInTables === null ? null : tableNameFor(builtInTables, file.name);
      if (name === null) {
        refused.push(file.name);
        continue;
      }
      ownTables.set(name.toLowerCase(), { name, bytes: new Uint8Array(await file.arrayBuffer()) });
    }
    if (page.module) putOwnTables(page.module.FS);
    let note = ownTables.size > 0 ? `Own tables: ${Array.from(ownTables.values(), (t) => t.name).join(", ")}.` : "";
    if (refused.length > 0) note += ` Not a table, left out: ${refused.join(", ")}.`;
    document.getElementById("own-tables-note").textContent = note.trim();
  }

  page.files = {
    install() {
      const input = document.getElementById("own-tables");
      input.addEventListener("change", () => chooseOwnTables(Array.from(input.files)));
    },
    putOwnTables,
    offer(module, name) {
      const found = nameInFolder(module.FS, name);
      if (found === null) return;
      const bytes = module.FS.readFile(`${TableFolder}/${found}`);
      const link = document.createElement("a");
      link.href = URL.createObjectURL(new Blob([bytes], { type: "text/plain" }));
      link.download = name;
      link.textContent = `Download ${name} (${bytes.length} bytes)`;
      const item = document.createElement("li");
      item.appendChild(link);
      document.getElementById("downloads").appendChild(item);
      downloads.push({ name, bytes: Array.from(bytes) });
      page.spoken.say([`${name} is ready to download`]);
    },
    downloads() { return downloads.slice(); },
    names() { return page.module.FS.readdir(TableFolder).filter((n) => n !== "." && n !== ".."); },
    // For the tests: take a file out of the table folder.
    remove(name) {
      const found = nameInFolder(page.module.FS, name);
      if (found === null) return false;
      page.module.FS.unlink(`${TableFolder}/${found}`);
      return true;
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
