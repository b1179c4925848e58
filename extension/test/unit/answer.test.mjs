import { test } from "node:test";
import assert from "node:assert/strict";
import { wellFormed } from "../../src/background/analysis.js";
import { cutWarning } from "../../src/shared/messages.js";
import { cutOf } from "../../src/shared/statements.js";

test("an answer is cut when the host says so, and only then", () => {
  const cases = [
    [{ result: [], tab_id: 1 }, null],
    [{ result: [], tab_id: 1, truncated: false }, null],
    [{ result: [], tab_id: 1, truncated: "true" }, null],
    [{ result: [], tab_id: 1, truncated: true, records_left_out: 2571 }, { leftOut: 2571 }],
    [{ result: [], tab_id: 1, truncated: true }, { leftOut: null }],
    [{ result: [], tab_id: 1, truncated: true, records_left_out: -1 }, { leftOut: null }],
    [null, null],
  ];
  for (const [answer, cut] of cases) assert.deepEqual(cutOf(answer), cut, JSON.stringify(answer));
});

test("the reader is told the list is incomplete, and by how much", () => {
  assert.match(cutWarning(2571), /unvollständig: 2571 Aussagen fehlen/);
  assert.match(cutWarning(1), /1 Aussage fehlt/);
  assert.match(cutWarning(null), /unvollständig: Einige Aussagen fehlen/);
});

test("a lone surrogate from a cut emoji does not reach the host", () => {
  const cases = [
    ["Plus 5 % \ud83d", "Plus 5 % \ufffd"],
    ["\udc00 und \ud83d\ude00", "\ufffd und \ud83d\ude00"],
    ["heil", "heil"],
    [undefined, ""],
  ];
  for (const [text, sent] of cases) {
    assert.equal(wellFormed(text), sent);
    assert.doesNotThrow(() => encodeURIComponent(wellFormed(text)));
  }
});
