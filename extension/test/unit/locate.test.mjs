import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { domPieces, findPhrase, findSentence, indexText } from "../../src/content/locate.js";

function pageOf(html) {
  return new JSDOM(`<!doctype html><body>${html}</body>`).window.document;
}

// The page text a range of the index covers, as the reader sees it.
function textOf(index, range) {
  const pieces = domPieces(index, range);
  const dom = pieces[0].node.ownerDocument.createRange();
  dom.setStart(pieces[0].node, pieces[0].startOffset);
  dom.setEnd(pieces.at(-1).node, pieces.at(-1).endOffset);
  return dom.toString();
}

test("a sentence is found however the page spaces, hyphenates or tags it", async (t) => {
  const sentence = "Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro.";
  const pages = {
    "plain text": `<p>Vorher. ${sentence} Nachher.</p>`,
    "line breaks and runs of blanks": "<p>Der  Umsatz\n   stieg um 5\tProzent auf 3,2 Millionen Euro.</p>",
    "no-break spaces from entities": "<p>Der Umsatz stieg um 5&nbsp;Prozent auf 3,2&#160;Millionen Euro.</p>",
    "soft hyphens": "<p>Der Um&shy;satz stieg um 5 Pro\u00ADzent auf 3,2 Mil&shy;lio&shy;nen Euro.</p>",
    "inline tags inside words and phrases": "<p>Der <em>Um</em>satz <a href='#'>stieg um <b>5 Prozent</b></a> auf 3,2 Millionen <span>Euro</span>.</p>",
  };
  for (const [why, html] of Object.entries(pages)) {
    await t.test(why, () => {
      const index = indexText(pageOf(html).body);
      const range = findSentence(index, sentence);
      assert.ok(range, "sentence not found");
      assert.equal(textOf(index, range).replace(/\u00AD/g, "").replace(/\s+/g, " "), sentence);
    });
  }
});

test("text in scripts, styles and the extension's own panel is not searched", () => {
  const doc = pageOf(
    "<script>var s = 'Die Preise stiegen um 3 Prozent.';</script><style>p{}</style>" +
      "<div data-quantivo-root>Die Preise stiegen um 3 Prozent.</div><p>Anderes.</p>",
  );
  assert.equal(findSentence(indexText(doc.body), "Die Preise stiegen um 3 Prozent."), null);
});

test("a sentence that occurs twice is taken at or after the given place", () => {
  const sentence = "Die Preise stiegen um 3 Prozent.";
  const index = indexText(pageOf(`<p>${sentence}</p><p>Dazwischen.</p><p>${sentence}</p>`).body);
  const first = findSentence(index, sentence);
  const second = findSentence(index, sentence, first.start + 1);
  assert.ok(second.start > first.end);
  // Past the last one it falls back to the first.
  assert.deepEqual(findSentence(index, sentence, second.start + 1), first);
});

test("phrases are found at word edges only, nearest the given place", async (t) => {
  const html =
    "<p>Die gestiegenen Kosten stiegen um 5 Prozent, die Mieten stiegen um 3 Prozent.</p>";
  const index = indexText(pageOf(html).body);
  const sentence = findSentence(index, "Die gestiegenen Kosten stiegen um 5 Prozent, die Mieten stiegen um 3 Prozent.");
  const percentOf = (phrase) => findPhrase(index, phrase, sentence)[0];
  await t.test("not inside a longer word", () => {
    const [change] = findPhrase(index, "stiegen", sentence, sentence.start);
    assert.equal(textOf(index, change), "stiegen");
    assert.ok(change.start > index.text.indexOf("Kosten"));
  });
  await t.test("the occurrence nearest the percent phrase", () => {
    const three = percentOf("3 Prozent");
    const [change] = findPhrase(index, "stiegen", sentence, three.start);
    assert.ok(change.start > index.text.indexOf("Mieten"));
  });
  await t.test("a number is not found inside a longer number", () => {
    assert.deepEqual(findPhrase(index, "5", { start: 0, end: index.text.length }).map((r) => textOf(index, r)), ["5"]);
    assert.deepEqual(findPhrase(index, "3 Prozent", sentence).map((r) => textOf(index, r)), ["3 Prozent"]);
  });
  await t.test("the host's spacing of a percent sign", () => {
    const spaced = indexText(pageOf("<p>Der Umsatz stieg um 5 % auf 3 Euro.</p>").body);
    const whole = { start: 0, end: spaced.text.length };
    assert.deepEqual(findPhrase(spaced, "5%", whole).map((r) => textOf(spaced, r)), ["5 %"]);
  });
  await t.test("a split phrase word by word", () => {
    const split = indexText(pageOf("<p>Der Preis stieg zuletzt um 5 Prozent an.</p>").body);
    const ranges = findPhrase(split, "stieg an", { start: 0, end: split.text.length });
    assert.deepEqual(ranges.map((r) => textOf(split, r)), ["stieg", "an"]);
  });
  await t.test("a phrase that is not there", () => {
    assert.deepEqual(findPhrase(index, "sanken", sentence), []);
  });
});

test("a range over several text nodes gives one piece per node", () => {
  const doc = pageOf("<p>um <b>5</b> Prozent</p>");
  const index = indexText(doc.body);
  const [range] = findPhrase(index, "5 Prozent", { start: 0, end: index.text.length });
  const pieces = domPieces(index, range);
  assert.deepEqual(
    pieces.map((p) => p.node.data.slice(p.startOffset, p.endOffset)),
    ["5", " Prozent"],
  );
});

test("a block boundary is a gap: a number at the start of a cell or item is a word of its own", () => {
  const pages = {
    "table cells": "<table><tr><td>Stand 2</td><td>5 Prozent mehr</td></tr></table>",
    "list items": "<ul><li>Jahr 2024</li><li>5 Prozent mehr</li></ul>",
    "paragraphs": "<p>Seite 2</p><p>5 Prozent mehr</p>",
    "line break": "<p>Seite 2<br>5 Prozent mehr</p>",
    "text after a block, in its parent": "<div><p>Seite 2</p>5 Prozent mehr</div>",
  };
  for (const [why, html] of Object.entries(pages)) {
    const index = indexText(pageOf(html).body);
    const sentence = findSentence(index, "5 Prozent mehr");
    assert.ok(sentence, why);
    assert.equal(index.gap[sentence.start], true, `${why}: gap before the block`);
    assert.deepEqual(findPhrase(index, "5 Prozent", sentence).map((r) => textOf(index, r)), ["5 Prozent"], why);
  }
});

test("only the text nodes the caller accepts are searched; a gap stands where others were", () => {
  const doc = pageOf("<div class=ticker>Die Preise stiegen um 3 Prozent.</div><article><p>Die Preise stiegen um 3 Prozent.</p></article>");
  const inArticle = (node) => !!node.parentElement.closest("article");
  const index = indexText(doc.body, inArticle);
  const range = findSentence(index, "Die Preise stiegen um 3 Prozent.");
  assert.equal(domPieces(index, range)[0].node.parentElement.tagName, "P");
  assert.equal(index.text, "DiePreisestiegenum3Prozent.");
  assert.equal(index.gap[0], true);
});
