// The phone's own keyboard for the program's fields. A touch screen has no keys to type a
// letter with, and a phone opens its keyboard only for an editable element: while a field
// is open the page shows a real text input, and what is typed into it goes to the program
// as keys. The input itself stays empty but for one space, so that Backspace always has
// something to delete and the phone reports it.
(function (page) {
  "use strict";
  const Backspace = 8, Enter = 13;
  const Keep = " ";
  let input = null, composing = false;

  function keepEmpty() {
    input.value = Keep;
    input.setSelectionRange(Keep.length, Keep.length);
  }

  function typeWhatIsLeft() {
    const value = input.value;
    if (value !== Keep) typeText(value.startsWith(Keep) ? value.slice(Keep.length) : value);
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
      keepEmpty();
    },
    open(isOpen) {
      document.getElementById("type-keys").hidden = !isOpen;
      if (!isOpen && document.activeElement === input) {
        document.getElementById("screen").focus({ preventScroll: true });
      }
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
