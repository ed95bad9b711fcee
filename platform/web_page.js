// Starts the page: the screen, the keys, the panes, then a fresh module for the program.
// window.magicItems is what the tests and the curious look at.
(function (page) {
  "use strict";
  page.glyphs = new Array(256).fill(" ");
  page.learnGlyph = (character, glyph) => {
    page.glyphs[character] = glyph;
    page.keys.learnGlyph(character, glyph);
  };

  // The module's bytes, decoded once for every start.
  const wasmBinary = Uint8Array.from(atob(MagicItemsWasm), (c) => c.charCodeAt(0));

  page.start = function () {
    page.end.reset();
    page.screen.reset();
    page.keys.reset();
    page.spoken.reset();
    // The object handed in is the module itself, from the start.
    const module = {
      wasmBinary,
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
