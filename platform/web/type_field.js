// The phone's own keyboard for the program's fields. A touch screen has no keys to type a
// letter with, and a phone opens its keyboard only for an editable element: while a field
// is open the page shows a real text input, and what is typed into it goes to the program
// as keys. The input shows what the program's field holds (one space when it is empty,
// so that Backspace always has something to delete and the phone reports it); what is
// typed goes to the program, and the input shows the field again once the program has.
(function (page) {
  "use strict";
  const Backspace = 8, Enter = 13;
  const Keep = " ";
  let input = null, composing = false;
  // What the input holds when nothing has been typed into it: the field's value.
  let base = Keep;

  function keepEmpty() {
    if (composing) return;
    input.value = base;
    input.setSelectionRange(base.length, base.length);
  }

  function typeWhatIsLeft() {
    const value = input.value;
    if (value !== base) typeText(value.startsWith(base) ? value.slice(base.length) : value);
    keepEmpty();
  }

  function typeText(text) {
    for (const character of Array.from(text)) {
      const code = page.keys.characterCode(character);
      if (code !== null) page.keys.take(code);
    }
  }

  function onBeforeInput(event) {
    if (event.isComposing || event.inputType === "insertCompositionText") return;
    event.preventDefault();
    if (event.inputType === "insertText" || event.inputType === "insertReplacementText") {
      typeText(event.data || "");
    } else if (event.inputType === "deleteContentBackward") {
      page.keys.take(Backspace);
    } else if (event.inputType === "insertLineBreak") {
      page.keys.take(Enter);
    }
  }

  // Keys from a keyboard with real keys, which also send key events with names.
  function onKeyDown(event) {
    if (event.key === "Enter") {
      event.preventDefault();
      page.keys.take(Enter);
    } else if (event.key === "Backspace") {
      event.preventDefault();
      page.keys.take(Backspace);
    }
  }

  page.typeField = {
    install() {
      input = document.getElementById("type-field");
      input.addEventListener("beforeinput", onBeforeInput);
      input.addEventListener("keydown", onKeyDown);
      // A phone's keyboard may compose a word in the input, which cannot be refused on
      // the way: what it leaves there when it is done is typed, and the input emptied.
      input.addEventListener("compositionstart", () => { composing = true; });
      input.addEventListener("compositionend", () => {
        composing = false;
        typeWhatIsLeft();
      });
      input.addEventListener("input", () => {
        if (!composing) typeWhatIsLeft();
      });
      input.addEventListener("focus", keepEmpty);
      // The phone's keyboard takes part of the window: the field typed into stays in view.
      if (window.visualViewport) {
        window.visualViewport.addEventListener("resize", () => {
          if (document.activeElement !== input) return;
          document.getElementById("cursor").scrollIntoView({ block: "nearest" });
          input.scrollIntoView({ block: "nearest" });
        });
      }
      keepEmpty();
    },
    // The program's field holds `value`.
    show(value) {
      base = value === "" ? Keep : value;
      if (input) keepEmpty();
    },
    open(isOpen) {
      document.getElementById("type-keys").hidden = !isOpen;
      // With the phone's keyboard open, the row typed into stays in view.
      if (isOpen && document.activeElement === input) {
        document.getElementById("cursor").scrollIntoView({ block: "nearest" });
      }
      if (!isOpen && document.activeElement === input) {
        document.getElementById("screen").focus({ preventScroll: true });
      }
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
