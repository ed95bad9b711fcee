// The module's file system from the page's side: the item list file offered as a
// download when the program closes it, and the user's own table files put over the
// built-in ones.
(function (page) {
  "use strict";
  const TableFolder = "/tables";
  // The user's own tables by name; put into every fresh module before it starts.
  const ownTables = new Map();
  const downloads = [];

  // The PC compares names without regard to case; so do these.
  function nameInFolder(fs, name) {
    const wanted = name.toLowerCase();
    for (const entry of fs.readdir(TableFolder)) {
      if (entry.toLowerCase() === wanted) return entry;
    }
    return null;
  }

  function putOwnTables(fs) {
    for (const [name, bytes] of ownTables) {
      const old = nameInFolder(fs, name);
      if (old !== null) fs.unlink(`${TableFolder}/${old}`);
      fs.writeFile(`${TableFolder}/${name}`, bytes);
    }
  }

  async function chooseOwnTables(files) {
    for (const file of files) {
      ownTables.set(file.name, new Uint8Array(await file.arrayBuffer()));
    }
    if (page.module) putOwnTables(page.module.FS);
    document.getElementById("own-tables-note").textContent =
      `Own tables: ${Array.from(ownTables.keys()).join(", ")}`;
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
      link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
      link.download = name;
      link.textContent = `Download ${name} (${bytes.length} bytes)`;
      const item = document.createElement("li");
      item.appendChild(link);
      document.getElementById("downloads").appendChild(item);
      downloads.push({ name, bytes: Array.from(bytes) });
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
