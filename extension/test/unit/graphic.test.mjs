import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { drawGraphic, wrapText } from "../../src/content/graphic.js";
import { PALETTES } from "../../src/content/palette.js";

const doc = new JSDOM("<!doctype html><body></body>").window.document;
const palette = PALETTES.light;

// Records as the host writes them: an empty level span beside a level text is a level the
// host computed.
const shares = {
  sentence: "Der Anteil der Raucher sank um 5 Prozentpunkte auf 25 Prozent.", polarity: -1, measure: "discrete",
  title: "Anteil der Raucher", changes_text: "sank um 5 Prozentpunkte", percent: "5 Prozentpunkte", percent_value: 0.05, absolute: true,
  start_level: "", start_level_value: 0.3, goal_level: "25 Prozent", goal_level_value: 0.25, start_level_text: "30 Prozent", goal_level_text: "25 Prozent",
  start_caption: "Startlevel", goal_caption: "Ziellevel", black_caption: "Betroffene", grey_caption: "andere",
};
const index = {
  sentence: "Der Index stieg um 0,6 Prozent auf 21.304,55 Punkte.", polarity: 1, measure: "continuous",
  title: "Index", changes_text: "stieg um 0,6 Prozent", percent: "0,6 Prozent", percent_value: 0.006, absolute: false,
  start_level: "", start_level_value: 21177.485089463218, start_level_text: "21.177,49 Punkte",
  goal_level: "21.304,55 Punkte", goal_level_value: 21304.55, goal_level_text: "21.304,55 Punkte",
  start_caption: "Startlevel", goal_caption: "Ziellevel",
};

const texts = (node) => [...node.querySelectorAll("text")].map((t) => t.textContent);

test("the change on top: arrow and signed amount, the direction also in words", () => {
  for (const [polarity, arrow, amount, word] of [[1, "up", "+4,5\u00A0%", "Anstieg"], [-1, "down", "\u22124,5\u00A0%", "Rückgang"], [null, "none", "4,5\u00A0%", "Veränderung"]]) {
    const svg = drawGraphic(doc, { sentence: "x", title: "Mieten", changes_text: "um 4,5 Prozent gestiegen", percent: "4,5 Prozent", percent_value: 0.045, polarity }, palette);
    assert.equal(svg.getAttribute("data-quantivo-graphic"), "amount");
    const arrowShape = svg.querySelector("[data-quantivo-arrow]");
    assert.equal(arrowShape.getAttribute("data-quantivo-arrow"), arrow);
    assert.deepEqual(texts(svg.querySelector("[data-quantivo-amount]")), [amount, word]);
    assert.equal(arrowShape.getAttribute("fill"), palette[arrow === "none" ? "neutral" : arrow]);
    assert.equal(svg.querySelector("[data-quantivo-half]"), null);
  }
});

test("shares of people: icon arrays vorher and nachher, the difference outlined in the after array", () => {
  const svg = drawGraphic(doc, shares, palette);
  assert.equal(svg.getAttribute("data-quantivo-graphic"), "icons");
  assert.equal(svg.getAttribute("aria-label"), "Anteil der Raucher: minus 5 Prozentpunkte, von 30 (errechnet) auf 25 Prozent");
  const all = texts(svg);
  assert.deepEqual(all.slice(0, 2), ["Anteil der Raucher", "„sank um 5 Prozentpunkte“"]);
  for (const [half, caption, level, black, computed] of [["start", "vorher", "30 Prozent", 30, true], ["goal", "nachher", "25 Prozent", 25, false]]) {
    const group = svg.querySelector(`[data-quantivo-half="${half}"]`);
    const words = texts(group);
    assert.deepEqual(words.slice(0, 2), [caption, level]);
    assert.equal(words.some((w) => w.startsWith("errechnet")), computed, `${half} computed`);
    const figures = [...group.querySelector("[data-quantivo-figures]").children];
    assert.equal(figures.length, 100);
    assert.equal(figures.filter((f) => f.getAttribute("fill") === palette.affected).length, black);
  }
  const changed = [...svg.querySelectorAll('[data-quantivo-half="goal"] [data-quantivo-difference]')];
  assert.equal(changed.length, 5);
  assert.ok(changed.every((f) => f.getAttribute("fill") === "none" && f.getAttribute("stroke") === palette.down));
  assert.equal(svg.querySelectorAll('[data-quantivo-half="start"] [data-quantivo-difference]').length, 0);
  for (const word of ["Betroffene", "andere", "5 weniger", "Unterschied: \u22125\u00A0Prozentpunkte (errechnet)"]) assert.ok(all.includes(word), word);
});

test("levels: bars from zero on one scale, a magnifier for a thin difference, the computed level said", () => {
  const svg = drawGraphic(doc, index, palette);
  assert.equal(svg.getAttribute("data-quantivo-graphic"), "levels");
  const widths = ["start", "goal"].map((half) => Number(svg.querySelector(`[data-quantivo-half="${half}"] [data-quantivo-bar] rect`).getAttribute("width")));
  assert.ok(Math.abs(widths[0] / widths[1] - 21177.485089463218 / 21304.55) < 1e-9, `widths ${widths}`);
  assert.equal(svg.querySelector("[data-quantivo-zoom]").getAttribute("data-quantivo-zoom"), "50");
  const all = texts(svg);
  assert.ok(all.some((t) => /50-fach vergrößert/.test(t)), "the magnifier says how much");
  assert.ok(texts(svg.querySelector('[data-quantivo-half="start"]')).includes("errechnet, nicht im Artikel"));
  assert.ok(!texts(svg.querySelector('[data-quantivo-half="goal"]')).some((t) => t.startsWith("errechnet")));
  assert.ok(all.includes("Unterschied: +127,06\u00A0Punkte (errechnet)"));
  // A difference that shows at full scale needs no magnifier.
  const visible = drawGraphic(doc, { ...index, start_level_value: 16000, start_level_text: "16.000 Punkte", start_level: "16.000 Punkte", percent_value: 0.33 }, palette);
  assert.equal(visible.querySelector("[data-quantivo-zoom]"), null);
  assert.ok(!texts(visible).includes("errechnet, nicht im Artikel"));
});

test("the name says the statement once; the description adds the article's words", () => {
  const svg = drawGraphic(doc, index, palette);
  assert.equal(svg.querySelector("title"), null);
  assert.equal(svg.getAttribute("aria-label"), "Index: plus 0,6 Prozent, von 21.177,49 (errechnet) auf 21.304,55 Punkte");
  assert.equal(svg.querySelector("desc").textContent, "Im Artikel: „stieg um 0,6 Prozent“");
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
  assert.ok(all.includes("vorher") && all.includes("nachher"));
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
