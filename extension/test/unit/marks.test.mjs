import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { indexText } from "../../src/content/locate.js";
import { MARK_SELECTOR, applyMarks, clearMarks, describeMarks, planMarks } from "../../src/content/marks.js";

function markPage(html, records) {
  const doc = new JSDOM(`<!doctype html><body>${html}</body>`).window.document;
  const index = indexText(doc.body);
  const { statements, claims } = planMarks(index, records);
  applyMarks(index, claims);
  const marks = [...doc.querySelectorAll(MARK_SELECTOR)].map((mark) => ({
    text: mark.textContent,
    ids: mark.getAttribute("data-quantivo-statement"),
    part: mark.getAttribute("data-quantivo-part"),
    tabIndex: mark.tabIndex,
  }));
  return { doc, statements, marks };
}

const record = (sentence, percent, change) => ({ sentence, percent, change_expression: change });

test("the percent phrase and the change word of each record are marked, focusable", () => {
  const html =
    "<p>Die Mieten sind um <b>4,5</b> Prozent gestiegen. Der Umsatz sank um 2 Prozent.</p>";
  const { marks, statements, doc } = markPage(html, [
    record("Die Mieten sind um 4,5 Prozent gestiegen.", "4,5 Prozent", "gestiegen"),
    record("Der Umsatz sank um 2 Prozent.", "2 Prozent", "sank"),
  ]);
  assert.deepEqual(marks, [
    { text: "4,5", ids: "q1", part: "percent", tabIndex: 0 },
    { text: " Prozent", ids: "q1", part: "percent", tabIndex: 0 },
    { text: "gestiegen", ids: "q1", part: "change", tabIndex: 0 },
    { text: "sank", ids: "q2", part: "change", tabIndex: 0 },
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

test("each mark describes its statements for screen readers", () => {
  const sentence = "Umsatz und Gewinn stiegen um 5 und um 7 Prozent.";
  const records = [
    { ...record(sentence, "5", "stiegen"), title: "Umsatz", changes_text: "stiegen um 5" },
    { ...record(sentence, "7 Prozent", "stiegen"), title: "Gewinn", changes_text: "stiegen um 7 Prozent" },
  ];
  const { doc } = markPage(`<p>${sentence}</p>`, records);
  describeMarks(doc.body, (id) => records[Number(id.slice(1)) - 1]);
  assert.deepEqual([...doc.querySelectorAll(MARK_SELECTOR)].map((m) => m.getAttribute("aria-description")), [
    "Umsatz: stiegen um 5; Gewinn: stiegen um 7 Prozent",
    "Umsatz: stiegen um 5",
    "Gewinn: stiegen um 7 Prozent",
  ]);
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
