import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { drawGraphic, wrapText } from "../../src/content/graphic.js";
import { PALETTES } from "../../src/content/palette.js";

const doc = new JSDOM("<!doctype html><body></body>").window.document;
const palette = PALETTES.light;

const shares = {
  sentence: "Der Anteil der Raucher sank von 30 auf 25 Prozent.", polarity: -1, measure: "discrete",
  title: "Anteil der Raucher", changes_text: "sank von 30 auf 25 Prozent",
  start_level_value: 0.3, goal_level_value: 0.25, start_level_text: "30 Prozent", goal_level_text: "25 Prozent",
  start_caption: "Startlevel", goal_caption: "Ziellevel", black_caption: "Betroffene", grey_caption: "andere",
};

const texts = (node) => [...node.querySelectorAll("text")].map((t) => t.textContent);

test("an icon array per half: black figures for those affected", () => {
  const svg = drawGraphic(doc, shares, palette);
  assert.equal(svg.getAttribute("data-quantivo-graphic"), "icons");
  assert.match(svg.getAttribute("aria-label"), /^Anteil der Raucher: sank von 30 auf 25 Prozent\./);
  const all = texts(svg);
  assert.deepEqual(all.slice(0, 2), ["Anteil der Raucher", "sank von 30 auf 25 Prozent"]);
  for (const [half, level, black] of [["start", "30 Prozent", 30], ["goal", "25 Prozent", 25]]) {
    const group = svg.querySelector(`[data-quantivo-half="${half}"]`);
    assert.ok(texts(group).includes(level), `${half} level text`);
    const figures = [...group.querySelector("[data-quantivo-figures]").children];
    assert.equal(figures.length, 100);
    assert.equal(figures.filter((f) => f.getAttribute("fill") === palette.affected).length, black);
    assert.equal(figures.filter((f) => f.getAttribute("fill") === palette.others).length, 100 - black);
  }
  assert.ok(all.includes("Betroffene") && all.includes("andere"), "legend");
});

test("bars in proportion to the larger level", () => {
  const svg = drawGraphic(doc, { ...shares, measure: "continuous", start_level_value: 300, goal_level_value: 200 }, palette);
  assert.equal(svg.getAttribute("data-quantivo-graphic"), "bars");
  const heights = ["start", "goal"].map((half) =>
    Number(svg.querySelector(`[data-quantivo-half="${half}"] [data-quantivo-bar] rect`).getAttribute("height")));
  assert.ok(heights[0] > 0);
  assert.ok(Math.abs(heights[1] / heights[0] - 2 / 3) < 1e-9, `heights ${heights}`);
});

test("without levels: the percentage and an arrow for the direction", () => {
  for (const [polarity, arrow] of [[1, "up"], [-1, "down"], [null, "none"]]) {
    const svg = drawGraphic(doc, { sentence: "x", title: "Mieten", changes_text: "um 4,5 Prozent gestiegen", percent: "4,5 Prozent", polarity }, palette);
    assert.equal(svg.getAttribute("data-quantivo-graphic"), "arrow");
    assert.equal(svg.querySelector("[data-quantivo-arrow]").getAttribute("data-quantivo-arrow"), arrow);
    assert.ok(texts(svg).includes("4,5 Prozent"));
    assert.equal(svg.querySelector("[data-quantivo-half]"), null);
  }
});

test("texts from the page stay text", () => {
  const hostile = "<img src=x onerror=alert(1)>";
  const svg = drawGraphic(doc, { ...shares, title: hostile, start_level_text: hostile }, palette);
  assert.equal(svg.querySelector("img"), null);
  assert.ok(svg.getAttribute("aria-label").includes(hostile));
  assert.ok(texts(svg).some((t) => t.includes("<img")));
});

test("a record without title or captions gets the defaults", () => {
  const svg = drawGraphic(doc, { ...shares, title: undefined, start_caption: undefined, goal_caption: "" }, palette);
  const all = texts(svg);
  assert.equal(all[0], "Vergleich");
  assert.ok(all.includes("Startlevel") && all.includes("Ziellevel"));
});

test("long texts are wrapped at blanks, over-long words cut", () => {
  assert.deepEqual(wrapText("eins zwei drei vier", 9), ["eins zwei", "drei vier"]);
  assert.deepEqual(wrapText("Donaudampfschiff fährt", 6), ["Donaud", "ampfsc", "hiff", "fährt"]);
  assert.deepEqual(wrapText("  ", 5), []);
});

test("soft hyphens and zero-width characters the host kept are not shown", () => {
  const svg = drawGraphic(doc, { ...shares, title: "Mieten in der Innen\u00ADstadt", goal_level_text: "25\u200B Prozent" }, palette);
  assert.equal(texts(svg)[0], "Mieten in der Innenstadt");
  assert.ok(texts(svg).includes("25 Prozent"));
  assert.match(svg.getAttribute("aria-label"), /^Mieten in der Innenstadt:/);
});
