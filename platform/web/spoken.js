// The screen in words, for a screen reader: the screen itself takes the keys as an
// application does. Whenever the program has shown all it will and waits for a key, the
// live log gets what is new: each roll to the screen whole, from the transcript (so a
// sheet row equal to the last sheet's is still said); the rows that changed otherwise,
// but of a menu only the entry it has selected, and of an open field its prompt once and
// then only its value; "<CR>" and "+2" as they are said.
(function (page) {
  "use strict";
  const Columns = 80, Rows = 25;
  // Enough for a weapon sheet and what led to it; older lines are let go.
  const Kept = 100;
  let log = null;
  let lastRows = [];
  let lastHighlight = "";
  // The open field last said: its row, and the value it held.
  let field = null;
  // The lines of the rolls last said: the screen's rows of them are not said again.
  let rollLines = [];

  // The banner's blocks and the frames' lines are pictures, not words.
  const words = (text) => text.replace(/[\u2500-\u259F]/g, " ").replace(/\s+/g, " ").trim();
  const hasWords = (text) => /[\p{L}\p{N}]/u.test(text);
  // How a reader should say what the screen writes in signs.
  const said = (text) => text.replace(/<CR>/g, "press any key to continue")
    .replace(/(^|[\s(])\+(\d)/g, "$1plus $2")
    .replace(/(^|[\s(])-(\d)/g, "$1minus $2");

  // Runs of cells on one coloured background that hold letters or digits: the menu's
  // highlight bar, or the level picker's. A bar across the whole row is the footer.
  function highlights(rows, bytes) {
    const found = [];
    for (let r = 0; r < Rows; ++r) {
      let c = 0;
      while (c < Columns) {
        const background = (bytes[2 * (r * Columns + c) + 1] >> 4) & 7;
        let end = c + 1;
        while (end < Columns && ((bytes[2 * (r * Columns + end) + 1] >> 4) & 7) === background) ++end;
        const text = words(rows[r].slice(c, end));
        const wholeRow = c === 0 && end - c >= Columns - 1;
        if (background !== 0 && !wholeRow && hasWords(text)) found.push({ row: r, from: c, to: end, text });
        c = end;
      }
    }
    return found;
  }

  // The rows of the menu a highlight is in: those next to it, up and down, with words
  // where the highlight is.
  function menuRows(rows, bar) {
    const inMenu = new Set([bar.row]);
    const words = (r) => hasWords(rows[r].slice(bar.from, bar.to));
    for (let r = bar.row - 1; r >= 0 && words(r); --r) inMenu.add(r);
    for (let r = bar.row + 1; r < Rows && words(r); ++r) inMenu.add(r);
    return inMenu;
  }

  // The open field's value: what is between its brackets on the cursor's row, or what
  // follows the prompt's colon.
  function fieldValue(row, column) {
    const open = row.lastIndexOf("[", column - 1), close = row.indexOf("]", column - 1);
    if (open >= 0 && close > open) return row.slice(open + 1, close).trim();
    return row.slice(column - 1).trim();
  }

  function say(lines) {
    for (const line of lines) {
      const paragraph = document.createElement("p");
      paragraph.textContent = line;
      log.appendChild(paragraph);
    }
    while (log.childElementCount > Kept) log.firstElementChild.remove();
  }

  page.spoken = {
    install() { log = document.getElementById("spoken"); },
    reset() {
      lastRows = [];
      lastHighlight = "";
      field = null;
      rollLines = [];
    },
    // The program waits for a key.
    settle() {
      const rows = page.screen.text();
      const screen = page.screen.contents();
      const lines = [];
      const rolls = page.transcript.takeUnspoken();
      if (rolls.length > 0) {
        rollLines = rolls.flatMap((roll) => roll.lines.map(words));
        for (const line of rollLines) lines.push(said(line));
      }
      const bars = highlights(rows, screen.bytes);
      const skip = new Set();
      for (const bar of bars) for (const r of menuRows(rows, bar)) skip.add(r);
      const fieldRow = screen.shape === 1 ? screen.row - 1 : -1;
      if (fieldRow >= 0) skip.add(fieldRow);
      for (let r = 0; r < Rows; ++r) {
        if (rows[r] === lastRows[r] || skip.has(r)) continue;
        const text = words(rows[r]);
        // The continue mark shares the last row with the end of a long sheet.
        const rest = words(text.replace("<CR>", ""));
        if (hasWords(rest) && !rollLines.some((line) => line.includes(rest))) lines.push(said(rest));
        if (text.includes("<CR>")) lines.push(said("<CR>"));
      }
      if (fieldRow >= 0) {
        const value = fieldValue(rows[fieldRow], screen.column);
        if (field === null || field.row !== fieldRow) {
          lines.push(said(words(rows[fieldRow])));
        } else if (value !== field.value) {
          // What was typed on the end is said alone; anything else, the whole value.
          const added = value.startsWith(field.value) ? value.slice(field.value.length) : "";
          lines.push(value === "" ? "empty" : said(added !== "" ? added : value));
        }
        field = { row: fieldRow, value };
      } else {
        field = null;
      }
      const highlight = bars.map((bar) => bar.text).join(", ");
      if (highlight !== "" && (highlight !== lastHighlight || lines.length > 0)) {
        lines.push(`${said(highlight)}, selected`);
      }
      lastRows = rows;
      lastHighlight = highlight;
      say(lines);
    },
    say,
    lines() { return Array.from(log.children, (p) => p.textContent); },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
