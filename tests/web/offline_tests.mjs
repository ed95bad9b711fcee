// The page served over http from the loopback: installable, with no request left
// unanswered, and started again from its service worker once the server has stopped;
// and the one-file page, which opens from the disk without loading anything.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { pagePath, TextWait, launch, waitForText } from "./browser.mjs";
import { serve } from "./loopback_server.mjs";

const folder = path.dirname(pagePath);

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

test("served over http it can be installed, and starts again with the server gone", async () => {
  const server = await serve(folder);
  const page = await chromium.browser.newPage();
  try {
    await page.goto(server.url);
    await waitForText(page, "QOB Technologies");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: TextWait });
    const names = server.requests.map((r) => r.name);
    assert.deepEqual(server.requests.filter((r) => r.status !== 200), [], "requests not answered");
    assert.ok(names.includes("magicitems.wasm"), "the module was not fetched");
    assert.ok(!names.includes("magicitems.wasm.js"), "the module's base64 script was loaded over http");
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "not installable");
    const manifest = await page.evaluate(async () =>
      (await fetch(document.querySelector('link[rel="manifest"]').href)).json());
    // Each icon of a given size decodes at that size; the one of any size is an image.
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, icon.src);
      if (icon.sizes !== "any") assert.equal(size, icon.sizes, `${icon.src}`);
    }
    await server.stop();
    const before = server.requests.length;
    await page.reload();
    await waitForText(page, "QOB Technologies");
    assert.equal(server.requests.length, before, "a request reached the stopped server");
  } finally {
    await page.close();
    await server.stop();
  }
});

test("offline, the folder's own address opens the page from the service worker", async () => {
  const server = await serve(folder);
  const page = await chromium.browser.newPage();
  try {
    await page.goto(server.url);
    await waitForText(page, "QOB Technologies");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: TextWait });
    const address = new URL("./", server.url).href;
    await server.stop();
    const before = server.requests.length;
    await page.goto(address);
    await waitForText(page, "QOB Technologies");
    assert.equal(new URL(page.url()).pathname, "/");
    assert.equal(server.requests.length, before, "a request reached the stopped server");
  } finally {
    await page.close();
    await server.stop();
  }
});

test("the one-file page opens from the disk and loads nothing else", async () => {
  const standalone = path.join(folder, "magicitems-standalone.html");
  const page = await chromium.browser.newPage();
  const loaded = [];
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (!request.url().startsWith("data:")) loaded.push(request.url());
    request.continue();
  });
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(pathToFileURL(standalone).href);
  await waitForText(page, "QOB Technologies");
  await page.keyboard.press("ArrowDown");
  await page.keyboard.press("Enter");
  await waitForText(page, "Number of Items to Generate: [  ]");
  assert.deepEqual(loaded, [pathToFileURL(standalone).href]);
  assert.deepEqual(problems, []);
  await page.close();
});
