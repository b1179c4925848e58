import { test } from "node:test";
import assert from "node:assert/strict";
import { permissionOf, siteOf } from "../../src/shared/sites.js";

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

test("the access a site needs covers its host on every port, as both browsers read it", () => {
  const cases = [
    ["https://www.tagesschau.de", "https://www.tagesschau.de/*"],
    ["http://127.0.0.1:8080", "http://127.0.0.1/*"],
    ["https://[::1]:8443", "https://[::1]/*"],
  ];
  for (const [site, permission] of cases) assert.equal(permissionOf(site), permission, site);
});
