// The end of the program: the last screen stays, the page says how it ended and offers
// a fresh start.
(function (page) {
  "use strict";
  let ended = null;

  // The same in words, for the live log: a status number means little read out.
  function saidEnd(status) {
    if (status === 0) return "The program has ended.";
    if (status === 255) return "The program was stopped by Ctrl-Break.";
    if (status === 2) return "The program could not start.";
    return `The program stopped with an error, status ${status}.`;
  }

  function howItEnded(status) {
    if (status === 0) return "The program has ended (exit status 0).";
    if (status === 255) return "The program was stopped by Ctrl-Break (exit status 255).";
    return `The program stopped with exit status ${status}.`;
  }

  page.end = {
    install() {
      document.getElementById("start-again").addEventListener("click", () => page.start());
    },
    show(status, message) {
      page.keys.stop();
      ended = { status, message };
      document.getElementById("end-status").textContent = howItEnded(status);
      document.getElementById("end-message").textContent = message;
      document.getElementById("end").hidden = false;
      document.body.classList.add("ended");
      page.spoken.say([saidEnd(status), message].filter((line) => line !== ""));
      document.getElementById("start-again").focus();
    },
    reset() {
      ended = null;
      document.body.classList.remove("ended");
      document.getElementById("end").hidden = true;
    },
    state() { return ended; },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
