import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { acceptorOf } from "../../src/content/article.js";
import { indexText } from "../../src/content/locate.js";
import {
  MARK_SELECTOR, PANEL_ID, applyMarks, applyStep, clearMarks, makeStops, markingSteps, planMarks, replaceMarks, showMarks,
  unmarkStatement,
} from "../../src/content/marks.js";

function markPage(html, records, dismissed) {
  const doc = new JSDOM(`<!doctype html><body>${html}</body>`).window.document;
  const index = indexText(doc.body);
  const { statements, claims } = planMarks(index, records, dismissed);
  applyMarks(index, claims);
  const order = makeStops(doc.body, (id) => records[Number(id.slice(1)) - 1]);
  const marks = [...doc.querySelectorAll(MARK_SELECTOR)].map((mark) => ({
    text: mark.textContent,
    ids: mark.getAttribute("data-quantivo-statement"),
    part: mark.getAttribute("data-quantivo-part"),
    tabIndex: mark.tabIndex,
  }));
  return { doc, statements, marks, order };
}

const record = (sentence, percent, change) => ({ sentence, percent, change_expression: change });

test("the percent phrase and the change word of each record are marked; one keyboard stop each", () => {
  const html =
    "<p>Die Mieten sind um <b>4,5</b> Prozent gestiegen. Der Umsatz sank um 2 Prozent.</p>";
  const { marks, statements, doc } = markPage(html, [
    record("Die Mieten sind um 4,5 Prozent gestiegen.", "4,5 Prozent", "gestiegen"),
    record("Der Umsatz sank um 2 Prozent.", "2 Prozent", "sank"),
  ]);
  assert.deepEqual(marks, [
    { text: "4,5", ids: "q1", part: "percent", tabIndex: 0 },
    { text: " Prozent", ids: "q1", part: "percent", tabIndex: -1 },
    { text: "gestiegen", ids: "q1", part: "change", tabIndex: -1 },
    { text: "sank", ids: "q2", part: "change", tabIndex: -1 },
    { text: "2 Prozent", ids: "q2", part: "percent", tabIndex: 0 },
  ]);
  assert.deepEqual(statements.map((s) => [s.id, s.marked]), [["q1", true], ["q2", true]]);
  // Marking changes no character of the page.
  assert.equal(doc.body.textContent, new JSDOM(html).window.document.body.textContent);
});

test("a change word shared by two records is marked once and names both", () => {
  const sentence = "Umsatz und Gewinn stiegen um 5 und um 7 Prozent.";
  const { marks } = markPage(`<p>${sentence}</p>`, [
    record(sentence, "5", "stiegen"),
    record(sentence, "7 Prozent", "stiegen"),
  ]);
  assert.deepEqual(marks.map((m) => [m.text, m.ids]), [["stiegen", "q1 q2"], ["5", "q1"], ["7 Prozent", "q2"]]);
});

test("a stop is a button named with the statement in words, controlling the panel", () => {
  const sentence = "Umsatz und Gewinn stiegen um 5 und um 7 Prozent.";
  const records = [
    { ...record(sentence, "5", "stiegen"), title: "Umsatz", polarity: 1, percent_value: 0.05 },
    { ...record(sentence, "7 Prozent", "stiegen"), title: "Gewinn", polarity: 1, percent_value: 0.07 },
    // The same words as the first: its stop is the change word, the one mark left.
    { ...record(sentence, "5", "stiegen"), title: "Umsatz", polarity: 1, percent_value: 0.05, start_level_text: "100 Euro" },
    // And a fourth: nothing left, so it shares the first stop, which names both.
    { ...record(sentence, "5", "stiegen"), title: "Kosten", polarity: 1, percent_value: 0.05 },
  ];
  const { doc, order } = markPage(`<p>${sentence}</p>`, records);
  const seen = [...doc.querySelectorAll(MARK_SELECTOR)].map((m) => [
    m.textContent, m.getAttribute("role"), m.getAttribute("aria-expanded"), m.getAttribute("aria-controls"), m.getAttribute("aria-label"),
  ]);
  assert.deepEqual(seen, [
    // The change word is not in the statement's words: the name adds what the mark says.
    ["stiegen", "button", "false", PANEL_ID, "Umsatz: plus 5 Prozent, von 100 Euro; im Text: „stiegen“"],
    ["5", "button", "false", PANEL_ID, "Umsatz: plus 5 Prozent; Kosten: plus 5 Prozent"],
    ["7 Prozent", "button", "false", PANEL_ID, "Gewinn: plus 7 Prozent"],
  ]);
  assert.deepEqual(order, ["q3", "q1", "q4", "q2"]);
});

test("hidden marks are no stops and no buttons; shown again, they are", () => {
  const { doc } = markPage("<p>Der Umsatz sank um 2 Prozent.</p>", [{ ...record("Der Umsatz sank um 2 Prozent.", "2 Prozent", "sank"), title: "Umsatz" }]);
  const stop = doc.querySelector("[data-quantivo-stop]");
  showMarks(doc.body, false);
  assert.ok(doc.documentElement.hasAttribute("data-quantivo-hidden"));
  assert.deepEqual([stop.getAttribute("role"), stop.tabIndex, stop.getAttribute("aria-label")], [null, -1, null]);
  showMarks(doc.body, false); // twice: what was saved stays
  showMarks(doc.body, true);
  assert.ok(!doc.documentElement.hasAttribute("data-quantivo-hidden"));
  assert.deepEqual([stop.getAttribute("role"), stop.tabIndex, stop.getAttribute("aria-label")], ["button", 0, "Umsatz: 2 Prozent"]);
});

test("a dismissed statement gets no mark; unmarking one keeps a word it shares", () => {
  const sentence = "Umsatz und Gewinn stiegen um 5 und um 7 Prozent.";
  const records = [record(sentence, "5", "stiegen"), record(sentence, "7 Prozent", "stiegen")];
  const { statements, marks } = markPage(`<p>${sentence}</p>`, records, (r) => r.percent === "5");
  assert.deepEqual(statements.map((s) => [s.id, s.marked, s.dismissed]), [["q1", false, true], ["q2", true, false]]);
  assert.deepEqual(marks.map((m) => m.ids), ["q2", "q2"]);
  const { doc } = markPage(`<p>${sentence}</p>`, records);
  unmarkStatement(doc.body, "q1");
  assert.deepEqual([...doc.querySelectorAll(MARK_SELECTOR)].map((m) => [m.textContent, m.getAttribute("data-quantivo-statement")]), [["stiegen", "q2"], ["7 Prozent", "q2"]]);
  assert.equal(doc.body.textContent, sentence);
});

test("a record whose sentence is not in the page is not marked; the others are", () => {
  const { marks, statements } = markPage("<p>Die Preise fielen um 3 Prozent.</p>", [
    record("Dieser Satz steht nicht auf der Seite um 9 Prozent.", "9 Prozent", "steht"),
    record("Die Preise fielen um 3 Prozent.", "3 Prozent", "fielen"),
  ]);
  assert.deepEqual(statements.map((s) => s.marked), [false, true]);
  assert.deepEqual(marks.map((m) => m.ids), ["q2", "q2"]);
});

test("a sentence whose phrases the host wrote otherwise is marked whole", () => {
  const { marks } = markPage("<p>Vorher. Der Wert stieg um 1'250%.</p>", [
    record("Der Wert stieg um 1'250%.", "1.250%", "erhöhte"),
  ]);
  assert.deepEqual(marks.map((m) => [m.text, m.part]), [["Der Wert stieg um 1'250%.", "sentence"]]);
});

test("clearing the marks gives back the page as it was", () => {
  const html = "<p>Die Mieten sind um <b>4,5</b> Prozent gestiegen.</p>";
  const { doc } = markPage(html, [record("Die Mieten sind um 4,5 Prozent gestiegen.", "4,5 Prozent", "gestiegen")]);
  clearMarks(doc.body);
  assert.equal(doc.body.innerHTML, html);
  assert.equal(doc.body.querySelector("p").childNodes.length, 3); // text nodes joined again
});

test("a record that overlaps marks planned before it, in another order than the page's, is not marked", () => {
  // The third record's phrases are not in the page, so its whole sentence stands in: it
  // takes in the first record's marks, not the second's, which were planned after them.
  const { statements, marks } = markPage("<p>Die Preise stiegen um 3 Prozent. Die Mieten fielen um 2 Prozent.</p>", [
    record("Die Mieten fielen um 2 Prozent.", "2 Prozent", "fielen"),
    record("Die Preise stiegen um 3 Prozent.", "3 Prozent", "stiegen"),
    record("Die Mieten fielen um 2 Prozent.", "9%", "sanken"),
  ]);
  assert.deepEqual(statements.map((s) => s.marked), [true, true, false]);
  assert.deepEqual(marks.map((m) => m.ids), ["q2", "q2", "q1", "q1"]);
});

test("the marks go in by text node, in any order of the nodes, those asked for first", () => {
  const html = "<p>Die Preise stiegen um 3 Prozent, die Mieten fielen um 2 Prozent.</p><p>Der Umsatz sank um 1 Prozent.</p>";
  const records = [
    record("Die Preise stiegen um 3 Prozent, die Mieten fielen um 2 Prozent.", "3 Prozent", "stiegen"),
    record("Die Preise stiegen um 3 Prozent, die Mieten fielen um 2 Prozent.", "2 Prozent", "fielen"),
    record("Der Umsatz sank um 1 Prozent.", "1 Prozent", "sank"),
  ];
  const marked = (order) => {
    const doc = new JSDOM(`<!doctype html><body>${html}</body>`).window.document;
    const index = indexText(doc.body);
    const { claims } = planMarks(index, records);
    const steps = markingSteps(index, claims, (claim) => claim.ids.includes("q3"));
    assert.ok(steps[0].pieces.every((piece) => piece.claim.ids.includes("q3")), "the claims asked for lead");
    for (const step of order(steps)) applyStep(step);
    return doc.body.innerHTML;
  };
  const whole = marked((steps) => steps);
  assert.equal(marked((steps) => [...steps].reverse()), whole);
  assert.equal((whole.match(/<mark/g) ?? []).length, 6);
});

test("an index built while the marks of an earlier analysis stood serves the next one; marks that fit stay", async (t) => {
  const sentence = "Die Mieten sind um 4,5 Prozent gestiegen.";
  const html = `<p>Vorher. ${sentence}</p>`;
  const before = [record(sentence, "4,5 Prozent", "gestiegen")];
  const cases = {
    "the same records again": { now: before, marks: [["4,5 Prozent", "percent"], ["gestiegen", "change"]], kept: 2 },
    "a phrase across the edge of an old mark": {
      now: [record(sentence, "um 4,5 Prozent", "sind gestiegen")],
      marks: [["sind", "change"], ["um 4,5 Prozent", "percent"], ["gestiegen", "change"]],
      kept: 1,
    },
    "no records now": { now: [], marks: [], kept: 0 },
  };
  for (const [why, { now, marks, kept }] of Object.entries(cases)) {
    await t.test(why, () => {
      const { doc } = markPage(html, before);
      const old = new Set(doc.querySelectorAll(MARK_SELECTOR));
      const paragraph = doc.querySelector("p");
      // The article is the paragraph; the text in the old marks is its text.
      const index = indexText(doc.body, acceptorOf(new Set([paragraph])));
      const { claims } = planMarks(index, now);
      applyMarks(index, replaceMarks(doc.body, index, claims));
      const found = [...doc.querySelectorAll(MARK_SELECTOR)];
      assert.deepEqual(found.map((m) => [m.textContent, m.getAttribute("data-quantivo-part")]), marks);
      assert.equal(found.filter((mark) => old.has(mark)).length, kept, "old marks kept");
      // No text node left split where an old mark ended: each stands between two marks.
      assert.equal([...paragraph.childNodes].filter((n) => n.nodeType === 3).length, marks.length + 1);
      clearMarks(doc.body);
      assert.equal(doc.body.innerHTML, html);
    });
  }
});
