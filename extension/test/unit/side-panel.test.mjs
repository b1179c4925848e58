import { test } from "node:test";
import assert from "node:assert/strict";
import { Dismissed, addressOf } from "../../src/content/dismissed.js";
import { contextOf, statementKey } from "../../src/shared/statement-view.js";
import { summaryText } from "../../src/sidepanel/sidepanel.js";

test("the summary counts rises and falls, in German singular and plural", () => {
  const of = (...directions) => directions.map((direction) => ({ direction }));
  assert.equal(summaryText(of("up", "up", "down")), "2 Anstiege, 1 Rückgang");
  assert.equal(summaryText(of("up", "down", "down", null)), "1 Anstieg, 2 Rückgänge, 1 ohne Richtung");
  assert.equal(summaryText([]), "0 Anstiege, 0 Rückgänge");
});

test("the words around the amount: up to six on either side, the amount as the sentence has it", () => {
  const cases = [
    [{ sentence: "Der Umsatz stieg um 5 Prozent.", percent: "5 Prozent" }, { before: "Der Umsatz stieg um ", amount: "5 Prozent", after: "." }],
    [
      { sentence: "Nach Angaben des Amtes vom Dienstag ist die Zahl der Pendler im Jahr um 8\u00A0Prozent gestiegen, wie es hieß, und zwar deutlich mehr als gedacht.", percent: "8 Prozent" },
      { before: "… Zahl der Pendler im Jahr um ", amount: "8 Prozent", after: " gestiegen, wie es hieß, und zwar …" },
    ],
    [{ sentence: "Die Preise fielen deutlich.", percent: "3 Prozent" }, { before: "Die Preise fielen deutlich.", amount: "", after: "" }],
  ];
  for (const [record, expected] of cases) assert.deepEqual(contextOf(record), expected, record.sentence);
});

test("dismissed statements are kept per address, by a key of their words", async () => {
  const stored = new Map();
  const storage = {
    get: async (key) => (stored.has(key) ? { [key]: stored.get(key) } : {}),
    set: async (items) => Object.entries(items).forEach(([k, v]) => stored.set(k, v)),
    remove: async (key) => stored.delete(key),
  };
  const address = addressOf(new URL("https://zeitung.example/artikel?id=4#kommentare"));
  assert.equal(address, "https://zeitung.example/artikel?id=4");
  const record = { sentence: "Der Umsatz stieg um 5 Prozent.", percent: "5 Prozent", change_expression: "stieg" };
  const first = new Dismissed(storage, address);
  await first.ready;
  await first.add(record);
  // A later visit of the same address knows it; another address does not.
  const again = new Dismissed(storage, address);
  await again.ready;
  assert.ok(again.has({ ...record }));
  assert.ok(!again.has({ ...record, percent: "6 Prozent" }));
  const elsewhere = new Dismissed(storage, "https://zeitung.example/anderer");
  await elsewhere.ready;
  assert.ok(!elsewhere.has(record));
  assert.equal(statementKey(record), statementKey({ ...record, title: "anders" }), "the key is the words, not the texts the host derives");
  await again.clear();
  assert.deepEqual([...stored.keys()], []);
});
