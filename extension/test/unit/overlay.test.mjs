import { test } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { Overlay } from "../../src/content/overlay.js";
import { indexText } from "../../src/content/locate.js";
import { applyMarks } from "../../src/content/marks.js";

const records = {
  q1: { sentence: "a", title: "Umsatz", changes_text: "stieg um 5 Prozent", percent: "5 Prozent", polarity: 1 },
  q2: { sentence: "b", title: "Gewinn", changes_text: "stieg um 7 Prozent", percent: "7 Prozent", polarity: 1 },
};

// The marks are made as the content script makes them: only such marks open a panel.
function setUp() {
  const dom = new JSDOM("<!doctype html><body><p>Umsatz und Gewinn stiegen um 5 und 7 Prozent.</p></body>", {
    pretendToBeVisual: true,
  });
  const doc = dom.window.document;
  const index = indexText(doc.body);
  const at = (word) => ({ start: index.text.indexOf(word), end: index.text.indexOf(word) + word.length });
  applyMarks(index, [
    { ...at("stiegen"), ids: ["q1", "q2"], part: "change" },
    { ...at("5"), ids: ["q1"], part: "percent" },
  ]);
  const overlay = new Overlay(doc, (id) => records[id]);
  const stop = overlay.listen();
  const [shared, single] = doc.querySelectorAll("mark");
  const root = () => doc.querySelector("[data-quantivo-root]");
  const shown = () => root() && root().style.getPropertyValue("display") !== "none";
  const titles = () => [...root().shadowRoot.querySelectorAll("[data-quantivo-graphic]")].map((svg) => svg.querySelector("text").textContent);
  return { dom, doc, overlay, stop, shared, single, root, shown, titles };
}

test("focus on a mark shows the graphics of its statements in a shadow root", () => {
  const { shared, single, root, shown, titles } = setUp();
  shared.focus();
  assert.ok(shown());
  assert.ok(root().shadowRoot, "open shadow root");
  assert.deepEqual(titles(), ["Umsatz", "Gewinn"]);
  assert.equal(shared.getAttribute("aria-expanded"), "true");
  single.focus();
  assert.deepEqual(titles(), ["Umsatz"]);
  assert.equal(shared.getAttribute("aria-expanded"), "false");
});

test("Escape hides the graphic; after the listeners are gone focus shows nothing", () => {
  const { doc, shared, single, shown, stop } = setUp();
  shared.focus();
  doc.dispatchEvent(new doc.defaultView.KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  assert.equal(shown(), false);
  stop();
  single.focus();
  assert.equal(shown(), false);
});

test("the panel goes below the marked line, or above it when there is no room below", () => {
  const { dom, overlay, single, root } = setUp();
  const view = dom.window;
  Object.defineProperty(view, "innerHeight", { value: 800 });
  Object.defineProperty(view, "innerWidth", { value: 1000 });
  const rectAt = (top) => () => ({ top, bottom: top + 20, left: 100, right: 140, width: 40, height: 20 });
  overlay.show(single);
  root().getBoundingClientRect = () => ({ top: 0, bottom: 300, left: 0, right: 350, width: 350, height: 300 });
  for (const [markTop, panelTop] of [[100, 128], [700, 392]]) {
    single.getBoundingClientRect = rectAt(markTop);
    overlay.place(single);
    assert.equal(root().style.getPropertyValue("top"), `${panelTop}px`, `mark at ${markTop}`);
  }
});

test("a page's synthetic events and its own forged marks open no panel", () => {
  const { doc, single, root } = setUp();
  const view = doc.defaultView;
  const forged = doc.createElement("mark");
  forged.setAttribute("data-quantivo-statement", "q2");
  forged.tabIndex = 0;
  forged.textContent = "Alles gelogen";
  doc.body.append(forged);
  for (const type of ["mouseover", "click", "focusin"]) {
    for (const target of [forged, single]) target.dispatchEvent(new view.MouseEvent(type, { bubbles: true }));
  }
  forged.focus(); // a trusted event, but not on a mark of ours
  assert.equal(root(), null, "no panel was made");
  single.focus();
  assert.ok(root(), "a trusted focus on our own mark opens it");
});
