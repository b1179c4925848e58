import { test } from "node:test";
import assert from "node:assert/strict";
import { permissionOf, siteCovering, siteOf } from "../../src/shared/sites.js";

test("what a reader types names a site: its host, without www.", () => {
  const cases = [
    ["www.tagesschau.de", "tagesschau.de"],
    ["  WWW.Zeit.DE  ", "zeit.de"],
    ["spiegel.de", "spiegel.de"],
    ["https://www.spiegel.de/wirtschaft/artikel-123.html?x=1", "spiegel.de"],
    ["http://wirtschaft.example.de/", "wirtschaft.example.de"],
    ["http://127.0.0.1:8080/seite", "127.0.0.1"],
    ["localhost:3000", "localhost"],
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

test("a site covers itself and its subdomains, over http and https, and nothing else", () => {
  const sites = ["spiegel.de", "127.0.0.1"];
  const cases = [
    ["https://www.spiegel.de/artikel", "spiegel.de"],
    ["http://spiegel.de/", "spiegel.de"],
    ["https://wirtschaft.spiegel.de:8443/x", "spiegel.de"],
    ["https://notspiegel.de/", null],
    ["https://spiegel.de.example.org/", null],
    ["http://127.0.0.1:5000/artikel.html", "127.0.0.1"],
    ["http://1.127.0.0.1/", null],
    ["file:///spiegel.de", null],
    ["kaputt", null],
  ];
  for (const [url, site] of cases) assert.equal(siteCovering(url, sites), site, url);
});

test("the access a site needs: the host and its subdomains on every port, both schemes", () => {
  const cases = [
    ["spiegel.de", "*://*.spiegel.de/*"],
    ["127.0.0.1", "*://127.0.0.1/*"],
    ["localhost", "*://localhost/*"],
  ];
  for (const [site, permission] of cases) assert.equal(permissionOf(site), permission, site);
});
