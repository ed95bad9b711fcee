// The 80 x 25 cells of the text screen and the cursor, scaled to the window with the
// cells' 8 x 16 proportions. Only cells that changed since the last flush are touched.
(function (page) {
  "use strict";
  const Columns = 80, Rows = 25, Cells = Columns * Rows;
  const ShapeHidden = 0, ShapeNormal = 1, ShapeTyping = 2;
  // The sixteen colours of a VGA text screen, by DOS colour number.
  const Palette = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                   "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                   "#ff5555", "#ff55ff", "#ffff55", "#ffffff"];
  // The banner's blocks are painted as coloured areas: the font's glyphs leave gaps
  // between cells.
  const Blocks = {
    0xDB: (fg) => fg,
    0xDC: (fg, bg) => `linear-gradient(${bg} 50%, ${fg} 50%)`,
    0xDF: (fg, bg) => `linear-gradient(${fg} 50%, ${bg} 50%)`,
    0xDD: (fg, bg) => `linear-gradient(to right, ${fg} 50%, ${bg} 50%)`,
    0xDE: (fg, bg) => `linear-gradient(to right, ${bg} 50%, ${fg} 50%)`,
  };

  // The PC's blink, about four changes a second, is the style sheet's: a CSS animation
  // runs without the page's script, so a screen that waits costs nothing while it blinks.
  const current = new Uint8Array(Cells * 2);
  const shown = new Uint8Array(Cells * 2);
  let shownValid = false;
  let cursor = { column: 1, row: 1, shape: ShapeHidden };
  let cells = [];
  let element = null, cursorElement = null;

  function build(container) {
    element = container;
    const parts = [];
    for (let i = 0; i < Cells; ++i) {
      const cell = document.createElement("div");
      cell.className = "c";
      parts.push(cell);
    }
    element.replaceChildren(...parts);
    cells = parts;
    cursorElement = document.createElement("div");
    cursorElement.id = "cursor";
    cursorElement.className = "hidden";
    element.appendChild(cursorElement);
    shownValid = false;
    fit();
    window.addEventListener("resize", fit);
  }

  // Whole pixels for a cell, so that neighbouring cells meet exactly.
  function fit() {
    const box = element.parentElement.getBoundingClientRect();
    const room = Math.max(window.innerHeight - 120, 200);
    const width = Math.max(4, Math.floor(Math.min(box.width / Columns, room / Rows / 2)));
    element.style.setProperty("--cw", `${width}px`);
    element.style.setProperty("--ch", `${width * 2}px`);
    element.dataset.fittedWidth = String(window.innerWidth);
    placeCursor();
  }

  function paint(i) {
    const character = current[2 * i], attribute = current[2 * i + 1];
    const cell = cells[i];
    const fg = Palette[attribute & 15], bg = Palette[(attribute >> 4) & 7];
    const block = Blocks[character];
    cell.textContent = block ? "" : page.glyphs[character];
    cell.style.color = fg;
    cell.style.setProperty("--bg", block ? block(fg, bg) : bg);
    cell.className = attribute & 0x80 ? "c blink" : "c";
  }

  function placeCursor() {
    if (!cursorElement) return;
    if (cursor.shape === ShapeHidden) {
      cursorElement.className = "hidden";
      return;
    }
    const width = parseInt(element.style.getPropertyValue("--cw"), 10) || 8;
    const height = width * 2;
    // The BIOS shapes by scan lines of an eight-line cell: normal 6-7, typing 2 down.
    const top = cursor.shape === ShapeNormal ? 6 : 2;
    cursorElement.className = "";
    cursorElement.style.left = `${(cursor.column - 1) * width}px`;
    cursorElement.style.top = `${(cursor.row - 1) * height + (top * height) / 8}px`;
    cursorElement.style.height = `${((8 - top) * height) / 8}px`;
    const at = 2 * ((cursor.row - 1) * Columns + (cursor.column - 1));
    const attribute = at >= 0 && at < current.length ? current[at + 1] : 7;
    cursorElement.style.background = Palette[attribute & 15];
  }

  page.screen = {
    build,
    present(bytes, column, row, shape) {
      current.set(bytes);
      for (let i = 0; i < Cells; ++i) {
        if (shownValid && current[2 * i] === shown[2 * i] &&
            current[2 * i + 1] === shown[2 * i + 1]) continue;
        paint(i);
      }
      shown.set(current);
      shownValid = true;
      cursor = { column, row, shape };
      placeCursor();
      page.keys.fieldOpen(shape === ShapeNormal);
      page.screen.presented = (page.screen.presented || 0) + 1;
      // When the first screen was on the glass, in ms from the page's start: a figure.
      if (page.screen.presented === 1 && page.screen.firstPaint === undefined) {
        requestAnimationFrame(() => { page.screen.firstPaint = performance.now(); });
      }
    },
    reset() {
      current.fill(0);
      shownValid = false;
      cursor = { column: 1, row: 1, shape: ShapeHidden };
    },
    // What the program's screen holds: 4000 bytes and the cursor.
    contents() {
      return { bytes: Array.from(current), column: cursor.column, row: cursor.row,
               shape: cursor.shape };
    },
    // The screen as text, one string per row.
    text() {
      const rows = [];
      for (let r = 0; r < Rows; ++r) {
        let line = "";
        for (let c = 0; c < Columns; ++c) line += page.glyphs[current[2 * (r * Columns + c)]];
        rows.push(line);
      }
      return rows;
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
