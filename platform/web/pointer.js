// A menu entry tapped or clicked is chosen as the keys would choose it: the page sends
// the arrows that move the highlight there, then Enter, so the program sees only keys.
// Of the level picker's numbers, the one tapped; of a vertical menu, the entry's row.
(function (page) {
  "use strict";
  const Columns = 80, Rows = 25;

  function barAt(rows, bytes) {
    for (let r = 0; r < Rows; ++r) {
      let c = 0;
      while (c < Columns) {
        const background = (bytes[2 * (r * Columns + c) + 1] >> 4) & 7;
        let end = c + 1;
        while (end < Columns && ((bytes[2 * (r * Columns + end) + 1] >> 4) & 7) === background) ++end;
        const wholeRow = c === 0 && end - c >= Columns - 1;
        if (background !== 0 && !wholeRow && /[A-Za-z0-9]/.test(rows[r].slice(c, end))) {
          return { row: r, from: c, to: end, text: rows[r].slice(c, end).trim() };
        }
        c = end;
      }
    }
    return null;
  }

  // The number written across `column` of `row`, or null.
  function numberAt(row, column) {
    if (!/\d/.test(row[column] || "")) return null;
    let from = column, to = column + 1;
    while (from > 0 && /\d/.test(row[from - 1])) --from;
    while (to < row.length && /\d/.test(row[to])) ++to;
    return Number(row.slice(from, to));
  }

  // The keys that choose what is at (column, row), both from 0, or null where nothing is
  // to be chosen.
  function keysFor(column, row) {
    const rows = page.screen.text();
    const bar = barAt(rows, page.screen.contents().bytes);
    if (bar === null) return null;
    const keys = [];
    if (/^\d+$/.test(bar.text)) {
      // The level picker: Right and Left step by two, Down and Up by one.
      const target = numberAt(rows[row], column);
      if (target === null || Math.abs(row - bar.row) > 1) return null;
      let level = Number(bar.text);
      while (target - level >= 2) { keys.push("ArrowRight"); level += 2; }
      while (level - target >= 2) { keys.push("ArrowLeft"); level -= 2; }
      if (target > level) keys.push("ArrowDown");
      if (target < level) keys.push("ArrowUp");
    } else {
      if (column < bar.from || column >= bar.to) return null;
      const hasWords = (r) => /[A-Za-z0-9]/.test(rows[r].slice(bar.from, bar.to));
      const step = row > bar.row ? 1 : -1;
      for (let r = bar.row; r !== row; r += step) {
        if (!hasWords(r + step)) return null;
        keys.push(step > 0 ? "ArrowDown" : "ArrowUp");
      }
    }
    keys.push("Enter");
    return keys;
  }

  page.pointer = {
    install(screen) {
      screen.addEventListener("click", (event) => {
        if (!page.keys.waiting()) return;
        const cell = page.screen.cellAt(event.clientX, event.clientY);
        if (cell === null) return;
        const keys = keysFor(cell.column, cell.row);
        if (keys === null) return;
        for (const key of keys) page.keys.takeNamed(key);
      });
    },
    keysFor,
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
