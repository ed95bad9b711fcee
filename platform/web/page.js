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

  page.screen.build(document.getElementById("screen"));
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
  };
  page.start();
})(window.MagicItemsPage = window.MagicItemsPage || {});
