// Keys from the keyboard, or from the touch buttons, as the PC's keyboard gives them: a
// plain character, or an extended key (0x100 + scan code). Which key presses go to the
// program, and when, is key_rules.js's.
(function (page) {
  "use strict";
  const Break = -1;
  // The PC's keyboard buffer holds fifteen keys; those typed while it is full are lost.
  const Typeahead = 15;
  // The touch buttons, by the names of the keys they stand for.
  const TouchKeys = {
    up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight",
    enter: "Enter", backspace: "Backspace",
  };

  // The browser's names of keys to the program's codes, learnt from the program's own
  // key table, as the glyphs are.
  const namedKeys = new Map();

  // Unicode to code page 437, learnt from the program's own glyph table.
  const characterCodes = new Map();
  let queue = [], waiting = null, breakSeen = false, listening = false;

  function take(code) {
    if (!listening) return;
    page.sound.wake();
    if (waiting) {
      const resolve = waiting;
      waiting = null;
      resolve(code);
    } else if (queue.length < Typeahead) {
      queue.push(code);
    }
  }

  function pressBreak() {
    if (!listening) return;
    breakSeen = true;
    queue = [];
    take(Break);
  }

  function codeFor(event) {
    if (event.altKey || event.metaKey) return null;
    if (event.ctrlKey) return null;
    if (namedKeys.has(event.key)) return namedKeys.get(event.key);
    const points = Array.from(event.key);
    if (points.length !== 1) return null;
    const code = characterCodes.get(points[0]);
    return code === undefined ? null : code;
  }

  function onKeyDown(event) {
    const code = codeFor(event);
    const what = page.keyRules.decide(event, code, listening);
    if (what === "browser") return;
    event.preventDefault();
    if (what === "break") pressBreak();
    else take(code);
  }

  function buildTouchKeys() {
    const digits = document.getElementById("digit-keys");
    for (let d = 0; d <= 9; ++d) {
      const button = document.createElement("button");
      button.textContent = String(d);
      button.dataset.code = String(48 + d);
      digits.appendChild(button);
    }
    document.getElementById("touch-keys").addEventListener("click", (event) => {
      const button = event.target.closest("button");
      if (!button) return;
      const code = button.dataset.key ? namedKeys.get(TouchKeys[button.dataset.key])
                                      : Number(button.dataset.code);
      if (code === undefined) return;
      take(code);
      // Keys from the keyboard go on reaching the screen after a tap.
      document.getElementById("screen").focus({ preventScroll: true });
    });
  }

  page.keys = {
    install() {
      document.addEventListener("keydown", onKeyDown);
      buildTouchKeys();
    },
    learnKey(name, code) { namedKeys.set(name, code); },
    // Whether the program's key table has a key of this browser name.
    named(name) { return namedKeys.has(name); },
    learnGlyph(character, glyph) {
      // Controls and the house have glyphs too, but are not typed as characters.
      if (character < 0x20 || character === 0x7F) return;
      if (!characterCodes.has(glyph)) characterCodes.set(glyph, character);
    },
    // A fresh program: nothing typed yet, no Ctrl-Break.
    reset() {
      queue = [];
      breakSeen = false;
      waiting = null;
      listening = true;
    },
    stop() {
      listening = false;
      queue = [];
    },
    next() {
      if (queue.length > 0) return Promise.resolve(queue.shift());
      page.spoken.settle();
      return new Promise((resolve) => { waiting = resolve; });
    },
    breakSeen() { return breakSeen; },
    // True while the program waits for a key with none typed: it has shown all it will.
    waiting() { return waiting !== null && queue.length === 0; },
    queued() { return queue.length; },
    // The PC code of one typed character, or null where code page 437 has none.
    characterCode(character) {
      const code = characterCodes.get(character);
      return code === undefined ? null : code;
    },
    drop() { queue = []; },
    // The digit pad for the touch screen, while an edit field is open.
    fieldOpen(open) {
      document.getElementById("digit-keys").classList.toggle("open", open);
      page.typeField.open(open);
    },
    take,
    // A key by the browser's name of it, as a tap on the screen gives it.
    takeNamed(name) {
      if (namedKeys.has(name)) take(namedKeys.get(name));
    },
    pressBreak,
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
