import { test } from "node:test";
import assert from "node:assert/strict";
import { changeOf, formatNumber, germanNumbers, statementInWords } from "../../src/shared/change.js";

test("numbers in German form, one thousands separator", () => {
  const cases = [
    ["21.304,55 Punkte", "21.304,55 Punkte"],
    ["11 204,35 Punkte", "11.204,35 Punkte"],
    ["11\u202F204,35", "11.204,35"],
    ["21304.55", "21.304,55"],
    ["21304,55", "21.304,55"],
    ["2.88 Millionen", "2,88 Millionen"],
    ["1.941747572815534 Millionen", "1,94 Millionen"],
    ["2.000000000000000 Millionen", "2 Millionen"],
    ["1.500 Euro", "1.500 Euro"],
    ["im Jahr 2026", "im Jahr 2026"],
    ["am 18.12.2026", "am 18.12.2026"],
    ["12,5 Prozent", "12,5 Prozent"],
    ["zwei Millionen", "zwei Millionen"],
  ];
  for (const [text, expected] of cases) assert.equal(germanNumbers(text), expected, text);
  assert.equal(formatNumber(-1234567.891, 2), "1.234.567,89");
});

// Records as the host writes them (start_level "" and a start_level_text: a computed level).
const dax = {
  title: "Dax", polarity: 1, percent: "0,6 Prozent", percent_value: 0.006, absolute: false,
  start_level: "", start_level_value: 21177.485089463218, start_level_text: "21.177,49 Punkte",
  goal_level: "21.304,55 Punkte", goal_level_value: 21304.55, goal_level_text: "21.304,55 Punkte",
};
const poll = {
  title: "Zustimmung", polarity: -1, percent: "einen Prozentpunkt", percent_value: 0.01, absolute: true,
  start_level: "", start_level_value: 0.32, start_level_text: "32 Prozent",
  goal_level: "31 Prozent", goal_level_value: 0.31, goal_level_text: "31 Prozent",
};
const price = {
  title: "Preis", polarity: 1, percent: "10 Prozent", percent_value: 0.1, absolute: false,
  start_level: "200 Euro", start_level_value: 200, start_level_text: "200 Euro",
  goal_level: "", goal_level_value: 220.00000000000003, goal_level_text: "220 Euro",
};

test("the change as a reader writes it: signed amount, levels, difference", () => {
  const cases = [
    [dax, { amount: "+0,6\u00A0%", difference: "+127,06\u00A0Punkte", computed: [true, false] }],
    [poll, { amount: "\u22121\u00A0Prozentpunkt", difference: "\u22121\u00A0Prozentpunkt", computed: [true, false] }],
    [price, { amount: "+10\u00A0%", difference: "+20\u00A0Euro", computed: [false, true] }],
    [{ ...poll, percent: "0,1 Prozentpunkte", percent_value: 0.001 }, { amount: "\u22120,1\u00A0Prozentpunkte" }],
    [{ title: "Mieten", polarity: null, percent: "4,5 Prozent", percent_value: 0.045 }, { amount: "4,5\u00A0%", difference: null }],
    [{ title: "Kurs", polarity: 1, percent: "50 Zähler", percent_value: 0.5, absolute: true }, { amount: "+50 Zähler" }],
  ];
  for (const [record, want] of cases) {
    const change = changeOf(record);
    assert.equal(change.amount, want.amount, record.title);
    if ("difference" in want) assert.equal(change.difference?.text ?? null, want.difference, record.title);
    if (want.computed) assert.deepEqual([change.start.computed, change.goal.computed], want.computed, record.title);
  }
});

test("the statement in words, computed levels said as such", () => {
  assert.equal(statementInWords("Dax", changeOf(dax)), "Dax: plus 0,6 Prozent, von 21.177,49 (errechnet) auf 21.304,55 Punkte");
  assert.equal(statementInWords("Preis", changeOf(price)), "Preis: plus 10 Prozent, von 200 auf 220 Euro (errechnet)");
  assert.equal(statementInWords("Mieten", changeOf({ polarity: -1, percent: "3 Prozent", percent_value: 0.03 })), "Mieten: minus 3 Prozent");
});
