import { test } from "node:test";
import assert from "node:assert/strict";
import { MESSAGE_LIMIT, answerWasCut, hostJsonLength } from "../../src/background/answer-size.js";

test("the length of an answer as the host writes it", () => {
  // Written as the host writes: ASCII with \u escapes, ", " and ": " between items.
  const written = String.raw`{"result": [[{"sentence": "Die Zahl der Sch\u00fcler stieg \u2013 um 5 %.", "case": 2, "polarity": -1, "start_level_value": null, "absolute": false, "measure": "discrete", "percent_value": 0.05}], []], "tab_id": {"t": [7, "x\"y\\"]}}`;
  assert.equal(hostJsonLength(JSON.parse(written)), written.length);
  assert.equal(hostJsonLength({}), 2);
  assert.equal(hostJsonLength([]), 2);
  assert.equal(hostJsonLength("\u{1F600}"), 14); // a surrogate pair: two escapes
});

test("an answer near the browser's limit counts as cut; an ordinary one does not", () => {
  const record = { sentence: "Der Umsatz stieg um 5 Prozent.".padEnd(900, "x") };
  const answerOf = (groups) => ({ result: Array.from({ length: groups }, () => [record]), tab_id: 1 });
  // As many groups as fit, the way the host fills a cut answer.
  const group = hostJsonLength([record]);
  const groups = Math.floor((MESSAGE_LIMIT - hostJsonLength(answerOf(0)) + 2) / (group + 2));
  assert.ok(hostJsonLength(answerOf(groups)) <= MESSAGE_LIMIT);
  assert.ok(hostJsonLength(answerOf(groups + 1)) > MESSAGE_LIMIT);
  assert.equal(answerWasCut(answerOf(40)), false);
  assert.equal(answerWasCut(answerOf(groups)), true);
  assert.equal(answerWasCut({ result: [], tab_id: 1, truncated: true }), true);
});
