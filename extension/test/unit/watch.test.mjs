import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { MAX_WAIT_MS, QUIET_MS, growthWatcher, whenReadable } from "../../src/content/watch.js";

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function page() {
  return new JSDOM(
    "<!doctype html><body><div class=ticker>+++</div><article><p>Erster Absatz.</p></article></body>",
  ).window.document;
}

test("new article text calls back once, after the page is quiet; ours, tickers and empty nodes do not", async () => {
  const doc = page();
  let calls = 0;
  const watcher = growthWatcher(doc, () => calls++);
  watcher.start();
  const article = doc.querySelector("article");
  // The extension's own marks and panel, inside pause() or not, are no growth.
  watcher.pause(() => {
    article.querySelector("p").innerHTML = 'Erster <mark data-quantivo-statement="q1">Absatz</mark>.';
  });
  const panel = doc.createElement("div");
  panel.setAttribute("data-quantivo-root", "");
  panel.textContent = "Grafik";
  doc.body.append(panel);
  doc.querySelector(".ticker").textContent = "+++ Die Preise stiegen um 3 Prozent +++";
  article.append(doc.createElement("img"), doc.createTextNode("   "), "vor 3 Minuten");
  await pause(QUIET_MS + 100);
  assert.equal(calls, 0);
  // Two paragraphs in a row: one call.
  for (const text of ["Der zweite Absatz ist da.", "Der dritte Absatz ist auch da."]) {
    const p = doc.createElement("p");
    p.textContent = text;
    article.append(p);
  }
  await pause(QUIET_MS + 100);
  assert.equal(calls, 1);
  watcher.stop();
  article.append("Nach dem Ende kommt noch ein Absatz.");
  await pause(QUIET_MS + 100);
  assert.equal(calls, 1);
});

test("a page that keeps growing is still reported within the longest wait", async () => {
  const doc = page();
  const started = Date.now();
  let calledAfter = null;
  const watcher = growthWatcher(doc, () => (calledAfter ??= Date.now() - started));
  watcher.start();
  const article = doc.querySelector("article");
  for (let i = 0; i < 12; i++) {
    article.append(`Das ist der Satz mit der Nummer ${i}. `);
    await pause(QUIET_MS / 3);
  }
  watcher.stop();
  assert.ok(calledAfter !== null && calledAfter <= MAX_WAIT_MS + 150, `after ${calledAfter} ms`);
});

test("waiting for an article: at once when there is one, else on the change that makes one", async () => {
  const doc = page();
  let readable = false;
  let calls = 0;
  whenReadable(doc, () => readable, () => calls++);
  doc.querySelector("article").append("Das ist noch lange kein Artikel.");
  await pause(QUIET_MS + 100);
  assert.equal(calls, 0);
  readable = true;
  doc.querySelector("article").append("Und jetzt ist es ein ganzer Artikel.");
  await pause(QUIET_MS + 100);
  assert.equal(calls, 1);
  whenReadable(doc, () => true, () => calls++);
  assert.equal(calls, 2, "at once");
  let gaveUp = false;
  whenReadable(doc, () => false, () => (gaveUp = true), 50);
  await pause(100);
  assert.ok(gaveUp, "a page that never looks like an article is analysed after the wait");
});
