// Which of the browser's key presses go to the program, and when; the keys' PC codes
// are keys.js's, learnt from the program's key table. The page takes only the keys
// the program acts on, and only while its screen has the focus, so that the browser's
// own keys (F5, Tab to the buttons and links, Enter on a focused button, Ctrl-C to copy)
// keep working.
(function (page) {
  "use strict";
  // Keys of the program's key table that the program itself does nothing with, left to
  // the browser: Tab and Shift-Tab to move between the page's controls, Escape, Page Up
  // and Down to scroll, Insert, and the function keys (F5 to reload, F6, help).
  const BrowserKeeps = new Set(["Tab", "Escape", "PageUp", "PageDown", "Insert"]);
  const FunctionKey = /^F\d+$/;

  // Every other key of the key table (the page learns them all from the program, so a key
  // added there is taken here too), and every character code page 437 has.
  function programActsOn(event, code) {
    if (code === null) return false;
    if (page.keys.named(event.key)) return !BrowserKeeps.has(event.key) && !FunctionKey.test(event.key);
    return code >= 0x20 && code < 0x100 && code !== 0x7F;
  }

  function textSelected() {
    const selection = window.getSelection();
    return selection !== null && !selection.isCollapsed && selection.toString() !== "";
  }

  page.keyRules = {
    // "program" to hand the key on, "break" for Ctrl-Break, "browser" to leave it be.
    decide(event, code, running) {
      if (!running) return "browser";
      if (event.ctrlKey && (event.key === "Cancel" || event.key === "Pause")) return "break";
      if (event.ctrlKey && (event.key === "c" || event.key === "C")) {
        return textSelected() ? "browser" : "break";
      }
      if (event.target !== document.getElementById("screen")) return "browser";
      return programActsOn(event, code) ? "program" : "browser";
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
