// Installable and offline where the page is served over http: the web app manifest, and
// the service worker that keeps the page's files. A page opened from the disk or from the
// one-file copy has neither, and needs neither.
(function (page) {
  "use strict";
  page.install = {
    overHttp: location.protocol === "http:" || location.protocol === "https:",
    start() {
      if (!page.install.overHttp) return;
      const manifest = document.createElement("link");
      manifest.rel = "manifest";
      manifest.href = "magicitems.webmanifest";
      document.head.appendChild(manifest);
      if ("serviceWorker" in navigator) {
        navigator.serviceWorker.register("magicitems-sw.js")
          .catch((error) => console.warn(`No offline copy: ${error.message}`));
      }
    },
  };
})(window.MagicItemsPage = window.MagicItemsPage || {});
