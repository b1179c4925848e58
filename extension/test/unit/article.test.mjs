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

test("a ticker, comments, navigation and asides repeating a sentence: only the article's copy is taken and searched", async () => {
  const { acceptorOf } = await import("../../src/content/article.js");
  const { indexText, findSentence, domPieces } = await import("../../src/content/locate.js");
  const statement = "Die Mieten sind um 4,5 Prozent gestiegen.";
  const doc = new JSDOM(`<!doctype html><html lang="de"><head><title>Mieten steigen</title></head><body>
    <div class="newsticker">+++ ${statement} +++</div>
    <nav><a href="/">${statement}</a></nav>
    <main><article><h1>Mieten steigen</h1><p>${paragraph.repeat(6)}</p>
    <p>${statement} Das ist viel.</p><p>${paragraph.repeat(6)}</p></article>
    <aside>${statement}</aside>
    <section id="comments"><h2>Kommentare</h2><p>${statement} Schlimm! ${paragraph.repeat(4)}</p></section></main>
    </body></html>`).window.document;
  const before = doc.documentElement.outerHTML;
  const article = takeArticle(doc);
  assert.equal(doc.documentElement.outerHTML, before, "the page is unchanged");
  assert.equal(article.content.split(statement).length - 1, 1, "the statement goes out once");
  assert.doesNotMatch(article.content, /\+\+\+|Kommentare|Schlimm|data-quantivo-n/);
  const index = indexText(doc.body, acceptorOf(article.scope));
  const found = findSentence(index, statement);
  assert.ok(found, "found in the article");
  assert.ok(domPieces(index, found)[0].node.parentElement.closest("article"));
  assert.equal(findSentence(index, "Schlimm!"), null, "comments are not searched");
  assert.ok(findSentence(index, "Mieten steigen"), "the heading that repeats the title is searched");
});

test("a short page goes out, less the parts that are not the article, which are never searched", async () => {
  const { acceptorOf } = await import("../../src/content/article.js");
  const doc = new JSDOM(`<!doctype html><title>Kurz</title><body><p>Die Preise stiegen um 3 Prozent.</p>
    <div class="comment-list">Die Preise stiegen um 9 Prozent.</div></body>`).window.document;
  const { content, scope } = takeArticle(doc);
  assert.match(content, /3 Prozent/);
  assert.doesNotMatch(content, /9 Prozent|data-quantivo-n/);
  const [kept, comment] = [doc.querySelector("p").firstChild, doc.querySelector("div").firstChild];
  for (const accept of [acceptorOf(scope), acceptorOf(null)]) {
    assert.equal(accept(comment), false);
    assert.equal(accept(kept), true);
  }
});
