// Starts the page: the screen, the keys, the panes, then a fresh module for the program.
// window.magicItems is what the tests and the curious look at.
(function (page) {
  "use strict";
  page.glyphs = new Array(256).fill(" ");
  page.learnGlyph = (character, glyph) => {
    page.glyphs[character] = glyph;
    page.keys.learnGlyph(character, glyph);
  };

  // The module's bytes, for every start. Over http the module's glue fetches the .wasm
  // itself. A page opened from the disk may fetch nothing, so there the module comes as a
  // script that holds it in base64 (magicitems.wasm.js); the one-file page has it inline.
  function loadModuleScript() {
    if (page.install.overHttp || window.MagicItemsWasm !== undefined) return Promise.resolve();
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "magicitems.wasm.js";
      script.onload = resolve;
      script.onerror = () => reject(new Error("magicitems.wasm.js could not be loaded"));
      document.head.appendChild(script);
    });
  }
  const wasmBinary = loadModuleScript().then(() => (window.MagicItemsWasm === undefined
    ? undefined : Uint8Array.from(atob(window.MagicItemsWasm), (c) => c.charCodeAt(0))));

  page.start = async function () {
    page.end.reset();
    page.screen.reset();
    page.keys.reset();
    page.spoken.reset();
    document.getElementById("focus-note").hidden = true;
    // The object handed in is the module itself, from the start.
    const module = {
      wasmBinary: await wasmBinary,
      // After the built-in tables are in place, before the program starts.
      onRuntimeInitialized: () => page.files.putOwnTables(module.FS),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    };
    page.module = module;
    MagicItemsModule(module);
    document.getElementById("screen").focus();
  };

  const screen = document.getElementById("screen");
  page.screen.build(screen);
  page.pointer.install(screen);
  page.transcript.install();
  // High contrast is the reader's choice, kept for the next visit.
  const highContrast = document.getElementById("high-contrast");
  const HighContrastKey = "magicitems-high-contrast";
  const remembered = () => { try { return localStorage.getItem(HighContrastKey) === "1"; } catch { return false; } };
  highContrast.checked = remembered();
  page.screen.setHighContrast(highContrast.checked);
  highContrast.addEventListener("change", () => {
    page.screen.setHighContrast(highContrast.checked);
    try { localStorage.setItem(HighContrastKey, highContrast.checked ? "1" : "0"); } catch { /* kept for this visit only */ }
  });
  // Keys reach the program only while the screen has the focus: when it loses it to
  // something that is not the keys' own, the page says so.
  const keyParts = () => [screen, document.getElementById("touch-keys")];
  screen.addEventListener("focus", () => { document.getElementById("focus-note").hidden = true; });
  screen.addEventListener("blur", (event) => {
    if (page.end.state() !== null) return;
    const to = event.relatedTarget;
    if (to && keyParts().some((part) => part.contains(to))) return;
    document.getElementById("focus-note").hidden = false;
  });
  screen.addEventListener("click", () => screen.focus({ preventScroll: true }));
  page.keys.install();
  page.typeField.install();
  page.spoken.install();
  page.files.install();
  page.printer.install();
  page.end.install();
  page.install.start();

  window.magicItems = {
    screen: () => page.screen.contents(),
    text: () => page.screen.text(),
    presented: () => page.screen.presented || 0,
    firstPaint: () => page.screen.firstPaint,
    ended: () => page.end.state(),
    downloads: () => page.files.downloads(),
    waitingForKey: () => page.keys.waiting(),
    queuedKeys: () => page.keys.queued(),
    files: () => page.files.names(),
    removeFile: (name) => page.files.remove(name),
    printed: () => page.printer.text(),
    spoken: () => page.spoken.lines(),
    printedBytes: () => page.printer.bytes(),
    beeps: () => page.sound.beeps || 0,
    transcript: () => page.transcript.text(),
    rolls: () => page.transcript.entries(),
    seed: () => page.transcript.seed(),
  };
  page.start();
})(window.MagicItemsPage = window.MagicItemsPage || {});
