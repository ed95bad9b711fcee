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
  // The contrast that text must reach against its background in high contrast.
  const Contrast = 4.5;
  const channels = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const hexOf = (rgb) => `#${rgb.map((v) => Math.round(v).toString(16).padStart(2, "0")).join("")}`;
  function luminance(rgb) {
    const linear = rgb.map((v) => {
      const c = v / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  }
  const contrast = (a, b) => {
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };
  // High contrast: each colour of text on each background, brightened towards white (or
  // darkened towards black on a light background) just far enough to reach the contrast;
  // backgrounds and colours that already reach it stay the program's own.
  const Brightened = Array.from({ length: 8 }, (_, background) => Palette.map((colour) => {
    const back = channels(Palette[background]), fore = channels(colour);
    if (contrast(fore, back) >= Contrast) return colour;
    const towards = luminance(back) > 0.18 ? [0, 0, 0] : [255, 255, 255];
    for (let step = 1; step <= 40; ++step) {
      const mixed = fore.map((v, i) => v + ((towards[i] - v) * step) / 40);
      if (contrast(mixed, back) >= Contrast) return hexOf(mixed);
    }
    return hexOf(towards);
  }));
  let highContrast = false;
  // The width the touch keys take beside the screen on a phone on its side (page.css).
  const KeysBeside = 188;
  const textColour = (attribute) => (highContrast
    ? Brightened[(attribute >> 4) & 7][attribute & 15] : Palette[attribute & 15]);

  // Backgrounds and the banner's blocks are painted on one canvas under the cells, in
  // whole device pixels: areas painted cell by cell meet at fractional device pixels at
  // most zoom levels, and two half-covered edges leave a dark seam. Each block is the
  // part of its cell, in halves, that shows the foreground.
  const Blocks = {
    0xDB: [0, 0, 2, 2],
    0xDC: [0, 1, 2, 2],
    0xDF: [0, 0, 2, 1],
    0xDD: [0, 0, 1, 2],
    0xDE: [1, 0, 2, 2],
  };

  // The PC's blink, about four changes a second, is the style sheet's: a CSS animation
  // runs without the page's script, so a screen that waits costs nothing while it blinks.
  const current = new Uint8Array(Cells * 2);
  const shown = new Uint8Array(Cells * 2);
  let shownValid = false;
  let cursor = { column: 1, row: 1, shape: ShapeHidden };
  let cells = [];
  let element = null, cursorElement = null, backdrop = null, paper = null;
  // Where cell edges fall on the canvas, in device pixels: column c spans
  // columnEdges[c] to columnEdges[c + 1].
  let columnEdges = [], rowEdges = [];

  function build(container) {
    element = container;
    const parts = [];
    for (let i = 0; i < Cells; ++i) {
      const cell = document.createElement("div");
      cell.className = "c";
      // The live log says what the cells show; a reader walking 2000 cells learns nothing.
      cell.setAttribute("aria-hidden", "true");
      parts.push(cell);
    }
    backdrop = document.createElement("canvas");
    backdrop.id = "backdrop";
    backdrop.setAttribute("aria-hidden", "true");
    paper = backdrop.getContext("2d", { alpha: false });
    element.replaceChildren(backdrop, ...parts);
    cells = parts;
    cursorElement = document.createElement("div");
    cursorElement.id = "cursor";
    cursorElement.setAttribute("aria-hidden", "true");
    cursorElement.className = "hidden";
    element.appendChild(cursorElement);
    shownValid = false;
    fit();
    // Browser zoom changes the window's width in CSS pixels, and so comes here too.
    window.addEventListener("resize", fit);
  }

  // Cells of 8 x 16 proportions as wide as the room allows, in 64ths of a CSS pixel, the
  // unit of the browser's layout, so that a row is exactly twice as high as a cell is
  // wide. With a mouse, browser zoom shrinks the room in CSS pixels: below half the
  // reader's font size the screen stops shrinking, so zoom (or a larger font) enlarges
  // it and the page scrolls. A touch screen is zoomed by pinching, and there the screen
  // is as wide as the phone, or on a phone on its side as high.
  function fit() {
    const box = element.parentElement.getBoundingClientRect();
    const touch = window.matchMedia("(pointer: coarse)").matches;
    const ratio = window.devicePixelRatio || 1;
    const beside = touch && window.innerWidth > window.innerHeight;
    const keys = beside ? KeysBeside : 0;
    const room = touch ? window.innerHeight : Math.max(window.innerHeight - 120, 200);
    let width = Math.min((box.width - keys) / Columns, room / Rows / 2);
    if (!touch && ratio > 1) {
      const font = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
      width = Math.max(width, font / 2);
    }
    width = Math.max(4, Math.floor(width * 64) / 64);
    element.style.setProperty("--cw", `${width}px`);
    element.style.setProperty("--ch", `${width * 2}px`);
    const across = Math.round(Columns * width * ratio), down = Math.round(Rows * 2 * width * ratio);
    columnEdges = Array.from({ length: Columns + 1 }, (_, c) => Math.round((c * across) / Columns));
    rowEdges = Array.from({ length: Rows + 1 }, (_, r) => Math.round((r * down) / Rows));
    backdrop.width = across;
    backdrop.height = down;
    backdrop.style.width = `${Columns * width}px`;
    backdrop.style.height = `${Rows * 2 * width}px`;
    for (let i = 0; i < Cells; ++i) paintBackdrop(i);
    element.dataset.fittedWidth = String(window.innerWidth);
    element.dataset.fittedRatio = String(ratio);
    placeCursor();
  }

  function paintBackdrop(i) {
    const character = current[2 * i], attribute = current[2 * i + 1];
    const column = i % Columns, row = (i - column) / Columns;
    const x = columnEdges[column], y = rowEdges[row];
    const w = columnEdges[column + 1] - x, h = rowEdges[row + 1] - y;
    paper.fillStyle = Palette[(attribute >> 4) & 7];
    paper.fillRect(x, y, w, h);
    const block = Blocks[character];
    if (!block) return;
    const across = [0, Math.round(w / 2), w], down = [0, Math.round(h / 2), h];
    // The blocks are the banner's picture, not text: its colours stay the program's own in
    // high contrast too, so no part of it changes shade against another.
    paper.fillStyle = Palette[attribute & 15];
    paper.fillRect(x + across[block[0]], y + down[block[1]],
                   across[block[2]] - across[block[0]], down[block[3]] - down[block[1]]);
  }

  function paint(i) {
    const character = current[2 * i], attribute = current[2 * i + 1];
    const cell = cells[i];
    cell.textContent = Blocks[character] ? "" : page.glyphs[character];
    cell.style.color = textColour(attribute);
    cell.className = attribute & 0x80 ? "c blink" : "c";
    paintBackdrop(i);
  }

  function placeCursor() {
    if (!cursorElement) return;
    if (cursor.shape === ShapeHidden) {
      cursorElement.className = "hidden";
      return;
    }
    const width = parseFloat(element.style.getPropertyValue("--cw")) || 8;
    const height = width * 2;
    // The BIOS shapes by scan lines of an eight-line cell: normal 6-7, typing 2 down.
    const top = cursor.shape === ShapeNormal ? 6 : 2;
    cursorElement.className = "";
    cursorElement.style.left = `${(cursor.column - 1) * width}px`;
    cursorElement.style.top = `${(cursor.row - 1) * height + (top * height) / 8}px`;
    cursorElement.style.height = `${((8 - top) * height) / 8}px`;
    const at = 2 * ((cursor.row - 1) * Columns + (cursor.column - 1));
    const attribute = at >= 0 && at < current.length ? current[at + 1] : 7;
    cursorElement.style.background = textColour(attribute);
  }

  // What the open field on `row` (from 1) holds: between its brackets, else after the
  // prompt's colon.
  function fieldText(row) {
    let line = "";
    for (let c = 0; c < Columns; ++c) line += page.glyphs[current[2 * ((row - 1) * Columns + c)]];
    const open = line.lastIndexOf("[", cursor.column - 1), close = line.indexOf("]", cursor.column - 1);
    const inside = open >= 0 && close > open ? line.slice(open + 1, close)
      : line.slice(line.lastIndexOf(":", cursor.column - 1) + 1);
    return inside.trim();
  }

  page.screen = {
    build,
    fit,
    // The cell under a point of the window, as { column, row } from 0, or null.
    cellAt(x, y) {
      const box = element.getBoundingClientRect();
      const width = parseFloat(element.style.getPropertyValue("--cw")) || 8;
      const column = Math.floor((x - box.left) / width), row = Math.floor((y - box.top) / (2 * width));
      return column >= 0 && column < Columns && row >= 0 && row < Rows ? { column, row } : null;
    },
    // High contrast on or off: every cell painted again in its colours.
    setHighContrast(on) {
      highContrast = on;
      for (let i = 0; i < Cells; ++i) paint(i);
      placeCursor();
    },
    // The colour a cell's text is painted in, as "#rrggbb".
    textColour,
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
      if (shape === ShapeNormal) page.typeField.show(fieldText(row));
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
