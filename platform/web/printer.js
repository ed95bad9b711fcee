// The printer: printed lines collect in the printer pane; Print opens the browser's
// print dialog on them alone.
(function (page) {
  "use strict";
  let line = "";
  let bytesPrinted = [];

  page.printer = {
    install() {
      document.getElementById("print").addEventListener("click", () => window.print());
      // On a phone held upright the pane is folded under its header, out of the keys' way.
      const fold = document.getElementById("fold");
      fold.addEventListener("click", () => {
        const open = document.getElementById("printer").classList.toggle("unfolded");
        fold.setAttribute("aria-expanded", String(open));
        fold.textContent = open ? "Hide" : "Show";
      });
    },
    write(bytes) {
      bytesPrinted.push(...bytes);
      const paper = document.getElementById("paper");
      for (const byte of bytes) {
        if (byte === 13) continue;
        if (byte === 10) {
          paper.append(`${line}\n`);
          line = "";
        } else if (byte === 12) {
          paper.append("\n");
        } else {
          line += page.glyphs[byte];
        }
      }
      paper.scrollTop = paper.scrollHeight;
    },
    bytes() { return bytesPrinted.slice(); },
    text() { return document.getElementById("paper").textContent + line; },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
