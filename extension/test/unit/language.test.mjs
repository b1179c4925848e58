import { test } from "node:test";
import assert from "node:assert/strict";
import { isGermanPage } from "../../src/shared/language.js";

const german =
  "Die Mieten in der Innenstadt sind im vergangenen Jahr um 4,5 Prozent gestiegen, und die Stadt will " +
  "nun mit einem neuen Programm gegensteuern. Das ist aber nicht genug, sagen die Verbände.";
const english =
  "Rents in the city centre rose by 4.5 percent last year, and the city now wants to counter this " +
  "with a new programme. That is not enough, say the associations of tenants in the region.";

test("a page is German by its declared language, else by its text", () => {
  const cases = [
    ["de", english, true],
    ["de-AT", english, true],
    ["DE_ch", english, true],
    ["en", german, false],
    ["en-US", german, false],
    ["fr", german, false],
    ["", german, true],
    [null, german, true],
    ["", english, false],
    [undefined, "Kurz.", true], // too little text to tell
  ];
  for (const [lang, text, expected] of cases) assert.equal(isGermanPage(lang, text), expected, `${lang}: ${text.slice(0, 20)}`);
});
