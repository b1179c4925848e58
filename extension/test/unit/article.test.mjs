import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { Readability } from "@mozilla/readability";
import { takeArticle } from "../../src/content/article.js";

// In the browser the extension injects Readability's own file before the content script.
globalThis.Readability = Readability;

const paragraph = "Der Bericht wurde am Dienstag im Rathaus vorgestellt, und alle Fraktionen stellten Fragen. ";

test("the article goes out without our marks and panel, and the page keeps them", () => {
  const doc = new JSDOM(`<!doctype html><html><head><title>Mieten steigen</title></head><body>
    <nav><a href="/">Start</a></nav>
    <article><h1>Mieten steigen</h1><p>${paragraph.repeat(6)}</p>
    <p>Die Mieten sind um <mark data-quantivo-statement="q1" tabindex="0">4,5 Prozent</mark> gestiegen.</p>
    <p>${paragraph.repeat(6)}</p></article>
    <div data-quantivo-root="">Grafik</div></body></html>`).window.document;
  const before = doc.body.innerHTML;
  const { title, content } = takeArticle(doc);
  assert.equal(title, "Mieten steigen");
  assert.match(content, /Die Mieten sind um 4,5 Prozent gestiegen\./);
  assert.doesNotMatch(content, /quantivo|Grafik/);
  assert.equal(doc.body.innerHTML, before);
});

test("a short page without article structure still sends its text", () => {
  const doc = new JSDOM("<!doctype html><title>Kurz</title><body><p>Die Preise stiegen um 3 Prozent.</p></body>").window.document;
  const { title, content } = takeArticle(doc);
  assert.equal(title, "Kurz");
  assert.match(content, /Die Preise stiegen um 3 Prozent\./);
});
