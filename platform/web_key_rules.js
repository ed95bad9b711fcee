// Which of the browser's key presses go to the program, and when; the keys' PC codes
// are web_keys.js's. The page takes only the keys the program acts on, and only while
// its screen has the focus, so that the browser's own keys (F5, Tab to the buttons and
// links, Enter on a focused button, Ctrl-C to copy) keep working.
(function (page) {
  "use strict";
  const Extended = 0x100;
  // Backspace, Enter and the extended keys the program's menus, pickers and fields act on.
  const ProgramKeys = new Set([8, 13, Extended + 71, Extended + 72, Extended + 75,
                               Extended + 77, Extended + 79, Extended + 80, Extended + 83]);

  function programActsOn(code) {
    if (code === null) return false;
    return ProgramKeys.has(code) || (code >= 0x20 && code < 0x100 && code !== 0x7F);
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
      return programActsOn(code) ? "program" : "browser";
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
