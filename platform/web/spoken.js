// The screen in words, for a screen reader: the screen itself is one image. Whenever the
// program has shown all it will and waits for a key, the rows that changed since the last
// time, and the entry a menu or picker has highlighted, are added to a live log.
(function (page) {
  "use strict";
  const Columns = 80, Rows = 25;
  // Enough for a weapon sheet and what led to it; older lines are let go.
  const Kept = 100;
  let log = null;
  let lastRows = [];
  let lastHighlight = "";

  // The banner's blocks and the frames' lines are pictures, not words.
  const words = (text) => text.replace(/[\u2500-\u259F]/g, " ").replace(/\s+/g, " ").trim();
  const hasWords = (text) => /[\p{L}\p{N}]/u.test(text);

  // A run of cells on one coloured background that holds letters or digits: the menu's
  // highlight bar, or the level picker's. A bar across the whole row is the footer.
  function highlighted(rows, bytes) {
    const found = [];
    for (let r = 0; r < Rows; ++r) {
      let c = 0;
      while (c < Columns) {
        const background = (bytes[2 * (r * Columns + c) + 1] >> 4) & 7;
        let end = c + 1;
        while (end < Columns && ((bytes[2 * (r * Columns + end) + 1] >> 4) & 7) === background) ++end;
        const text = words(rows[r].slice(c, end));
        const wholeRow = c === 0 && end - c >= Columns - 1;
        if (background !== 0 && !wholeRow && hasWords(text)) found.push(text);
        c = end;
      }
    }
    return found.join(", ");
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
    },
    // The program waits for a key.
    settle() {
      const rows = page.screen.text();
      const lines = [];
      for (let r = 0; r < Rows; ++r) {
        if (rows[r] === lastRows[r]) continue;
        const text = words(rows[r]);
        if (hasWords(text)) lines.push(text);
      }
      const highlight = highlighted(rows, page.screen.contents().bytes);
      if (highlight !== "" && (highlight !== lastHighlight || lines.length > 0)) {
        lines.push(`${highlight}, selected`);
      }
      lastRows = rows;
      lastHighlight = highlight;
      say(lines);
    },
    say,
    lines() { return Array.from(log.children, (p) => p.textContent); },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
