// The transcript beside the screen: every roll of the session as text, in the order made,
// as the program hands them over (transcript.cpp); copied, downloaded as .txt or .md, and
// a link that starts the page again from this session's seed.
(function (page) {
  "use strict";
  let seed = null;
  let entries = [];
  // Rolls to the screen not yet read out by the live log.
  let unspoken = [];
  let list = null;

  // Code page 437 lines, each ended by a line feed, as text.
  function linesOf(bytes) {
    const lines = [];
    let line = "";
    for (const byte of bytes) {
      if (byte === 10) {
        lines.push(line);
        line = "";
      } else {
        line += page.glyphs[byte];
      }
    }
    return lines;
  }

  function where(to) {
    if (to === "screen") return "";
    if (to === "printer") return "printed";
    return `saved in ${to}`;
  }

  function show(entry) {
    const item = document.createElement("li");
    item.className = entry.kind;
    const [first, ...rest] = entry.lines;
    item.append(first);
    const note = where(entry.to);
    if (note !== "") {
      const small = document.createElement("span");
      small.className = "where";
      small.textContent = ` (${note})`;
      item.append(small);
    }
    for (const line of rest) {
      const row = document.createElement("span");
      row.className = "sheet-line";
      row.textContent = line;
      item.append(row);
    }
    list.appendChild(item);
    keepLatestInView();
    updateControls();
  }

  // The list scrolls to its newest roll once a frame, however many came in it, and only
  // the list scrolls: the page stays where the reader has it, the screen in view.
  let scrollAsked = false;
  function keepLatestInView() {
    if (scrollAsked) return;
    scrollAsked = true;
    requestAnimationFrame(() => {
      scrollAsked = false;
      list.scrollTop = list.scrollHeight;
    });
  }

  function add(entry) {
    entries.push(entry);
    if (entry.to === "screen") unspoken.push(entry);
    show(entry);
  }

  function seedAddress() {
    const url = new URL(location.href);
    url.search = `?seed=${seed}`;
    url.hash = "";
    return url.href;
  }

  function updateControls() {
    const empty = entries.length === 0;
    for (const id of ["copy-transcript", "save-text", "save-markdown"]) {
      document.getElementById(id).disabled = empty;
    }
    document.getElementById("transcript-empty").hidden = !empty;
  }

  // The session as plain text: a heading line, then each roll's lines, a weapon's sheet
  // lines under its first one, indented.
  function plainText() {
    const out = [`Magic Items, seed ${seed}`];
    for (const entry of entries) {
      const note = where(entry.to);
      out.push(entry.lines[0] + (note === "" ? "" : ` (${note})`));
      for (const line of entry.lines.slice(1)) out.push(`    ${line}`);
    }
    return `${out.join("\n")}\n`;
  }

  // Markdown: what a table's notes take; characters Markdown would read as its own are
  // escaped.
  function markdown() {
    const escape = (text) => text.replace(/([\\`*_[\]<>#|])/g, "\\$1");
    const out = [`# Magic Items, seed ${seed}`, "", `Again: <${seedAddress()}>`, ""];
    for (const entry of entries) {
      const note = where(entry.to);
      out.push(`- ${escape(entry.lines[0])}${note === "" ? "" : ` *(${escape(note)})*`}`);
      for (const line of entry.lines.slice(1)) out.push(`  - ${escape(line)}`);
    }
    return `${out.join("\n")}\n`;
  }

  function offer(text, type, extension) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: `${type};charset=utf-8` }));
    link.download = `magicitems-${seed}.${extension}`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  async function copy() {
    const text = plainText();
    let done = false;
    try {
      await navigator.clipboard.writeText(text);
      done = true;
    } catch {
      // A page from the disk may not be given the clipboard: the older way still works
      // from a click.
      const area = document.createElement("textarea");
      area.value = text;
      area.setAttribute("readonly", "");
      area.style.position = "fixed";
      area.style.opacity = "0";
      document.body.appendChild(area);
      area.select();
      done = document.execCommand("copy");
      area.remove();
    }
    const note = document.getElementById("transcript-note");
    note.textContent = done ? "Copied." : "Could not copy: select the list and copy it.";
  }

  page.transcript = {
    install() {
      list = document.getElementById("rolls");
      document.getElementById("copy-transcript").addEventListener("click", copy);
      document.getElementById("save-text").addEventListener("click",
        () => offer(plainText(), "text/plain", "txt"));
      document.getElementById("save-markdown").addEventListener("click",
        () => offer(markdown(), "text/markdown", "md"));
      updateControls();
    },
    // A fresh program: the old session's rolls stay until the new one has its seed.
    start(startSeed) {
      seed = String(startSeed);
      entries = [];
      unspoken = [];
      list.replaceChildren();
      document.getElementById("transcript-seed").textContent = seed;
      const link = document.getElementById("seed-link");
      link.href = seedAddress();
      link.hidden = false;
      document.getElementById("transcript-note").textContent = "";
      updateControls();
    },
    count(level, count) {
      add({ kind: "count", to: "screen",
            lines: [`Level ${level} PC: Your PC has ${count} Eldri Items !`] });
    },
    roll(kind, number, to, bytes) {
      const lines = linesOf(bytes);
      // An item is numbered as the screen numbers it; a weapon's sheet numbers itself.
      if (kind === "item") lines[0] = `Item # ${number}: ${lines[0]}`;
      add({ kind, number, to, lines });
    },
    // What the live log has yet to read out, taken once.
    takeUnspoken() {
      const taken = unspoken;
      unspoken = [];
      return taken;
    },
    text: plainText,
    markdown,
    seed: () => seed,
    address: seedAddress,
    entries: () => entries.map((e) => ({ kind: e.kind, to: e.to, lines: e.lines.slice() })),
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
