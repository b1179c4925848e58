import { test } from "node:test";
import assert from "node:assert/strict";
import { siteOf } from "../../src/shared/sites.js";

test("what a reader types names a site", () => {
  const cases = [
    ["www.tagesschau.de", "https://www.tagesschau.de"],
    ["  WWW.Zeit.DE  ", "https://www.zeit.de"],
    ["https://www.spiegel.de/wirtschaft/artikel-123.html?x=1", "https://www.spiegel.de"],
    ["http://127.0.0.1:8080/seite", "http://127.0.0.1:8080"],
    ["ftp://example.org", null],
    ["javascript:alert(1)", null],
    ["https://user:pw@example.org", null],
    ["", null],
    ["   ", null],
    [undefined, null],
    ["https://", null],
  ];
  for (const [input, site] of cases) assert.equal(siteOf(input), site, String(input));
});
