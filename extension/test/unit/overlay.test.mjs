import { test, mock } from "node:test";
import assert from "node:assert/strict";
import { JSDOM } from "jsdom";
import { makeStops, PANEL_ID } from "../../src/content/marks.js";
import { Overlay, PREVIEW_DELAY_MS } from "../../src/content/overlay.js";

const records = {
  q1: { sentence: "a", title: "Umsatz", changes_text: "stieg um 5 Prozent", percent: "5 Prozent", percent_value: 0.05, polarity: 1 },
  q2: { sentence: "b", title: "Gewinn", changes_text: "stieg um 7 Prozent", percent: "7 Prozent", percent_value: 0.07, polarity: 1 },
};

// A page with two statements: a change word shared by both, and the percent of each.
function setUp({ trusted = () => true } = {}) {
  const dom = new JSDOM(
    `<!doctype html><body><p>Umsatz und Gewinn <mark data-quantivo-statement="q1 q2" data-quantivo-part="change">stiegen</mark>
     um <mark data-quantivo-statement="q1" data-quantivo-part="percent">5</mark> und
     <mark data-quantivo-statement="q2" data-quantivo-part="percent">7 Prozent</mark>.</p><a href="#">weiter</a></body>`,
    { pretendToBeVisual: true },
  );
  const doc = dom.window.document;
  makeStops(doc.body, (id) => records[id]);
  const overlay = new Overlay(doc, (id) => records[id], { trusted });
  const stop = overlay.listen();
  overlay.prepare();
  const [shared, first, second] = doc.querySelectorAll("mark");
  const root = () => doc.querySelector("[data-quantivo-root]");
  const shown = () => root().style.getPropertyValue("display") !== "none";
  const titles = () => [...root().shadowRoot.querySelectorAll("[data-quantivo-graphic]")].map((svg) => svg.querySelector("text").textContent);
  const view = dom.window;
  const click = (node) => node.dispatchEvent(new view.MouseEvent("click", { bubbles: true, composed: true }));
  const key = (node, k, extra = {}) => {
    const event = new view.KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true, composed: true, ...extra });
    node.dispatchEvent(event);
    return event;
  };
  const active = () => (doc.activeElement === root() ? root().shadowRoot.activeElement : doc.activeElement);
  return { doc, view, overlay, stop, shared, first, second, root, shown, titles, click, key, active };
}

test("a click on a mark opens its statements' graphics in a shadow root, a second click closes", () => {
  const { first, shared, root, shown, titles, click } = setUp();
  assert.equal(root().id, PANEL_ID);
  assert.equal(shown(), false, "ready but hidden, so that aria-controls names an element");
  click(shared);
  assert.ok(shown());
  assert.deepEqual(titles(), ["Umsatz", "Gewinn"]);
  assert.equal(first.getAttribute("aria-expanded"), "true");
  click(first);
  assert.deepEqual(titles(), ["Umsatz"]);
  click(first);
  assert.equal(shown(), false);
  assert.equal(first.getAttribute("aria-expanded"), "false");
});

test("keyboard: Enter and Space open, Tab goes into the panel and back, Escape and the close button return focus", () => {
  const { first, second, root, shown, key, active, titles } = setUp();
  first.focus();
  assert.equal(shown(), false, "focus alone opens nothing");
  for (const k of ["Enter", " "]) {
    const event = key(first, k);
    assert.ok(shown(), k);
    assert.ok(event.defaultPrevented, `${k} does not scroll the page`);
    key(first, k);
    assert.equal(shown(), false, `${k} again closes`);
  }
  key(first, "Enter");
  key(first, "Tab");
  const close = root().shadowRoot.querySelector("[data-quantivo-close]");
  assert.equal(active(), close);
  key(close, "Tab", { shiftKey: true });
  assert.equal(active(), first);
  key(first, "Tab");
  key(close, "Escape");
  assert.equal(shown(), false);
  assert.equal(active(), first);
  key(first, "Enter");
  close.click();
  assert.equal(shown(), false);
  assert.equal(active(), first);
  // Tab out of the panel goes on to the next statement.
  key(first, "Enter");
  key(first, "Tab");
  key(close, "Tab");
  assert.equal(shown(), false);
  assert.equal(active(), second);
  key(second, " ");
  assert.deepEqual(titles(), ["Gewinn"]);
});

test("hover previews only after a pause; crossing a mark shows nothing", () => {
  mock.timers.enable({ apis: ["setTimeout"] });
  try {
    const { view, first, shown } = setUp();
    const over = () => first.dispatchEvent(new view.MouseEvent("mouseover", { bubbles: true }));
    const out = () => first.dispatchEvent(new view.MouseEvent("mouseout", { bubbles: true }));
    over();
    mock.timers.tick(PREVIEW_DELAY_MS - 100);
    out();
    mock.timers.tick(1000);
    assert.equal(shown(), false);
    over();
    mock.timers.tick(PREVIEW_DELAY_MS);
    assert.ok(shown());
    assert.equal(first.getAttribute("aria-expanded"), "false", "a preview is not opened");
    out();
    mock.timers.tick(1000);
    assert.equal(shown(), false);
  } finally {
    mock.timers.reset();
  }
});

test("events the page made up open nothing", () => {
  const { first, shown, click, key } = setUp({ trusted: undefined });
  click(first);
  key(first, "Enter");
  assert.equal(shown(), false);
});

test("the panel goes below the marked line, or above it when there is no room below", () => {
  const { view, overlay, first, root, key } = setUp();
  Object.defineProperty(view, "innerHeight", { value: 800 });
  Object.defineProperty(view, "innerWidth", { value: 1000 });
  const rectAt = (top) => () => ({ top, bottom: top + 20, left: 100, right: 140, width: 40, height: 20 });
  key(first, "Enter");
  root().getBoundingClientRect = () => ({ top: 0, bottom: 300, left: 0, right: 350, width: 350, height: 300 });
  for (const [markTop, panelTop] of [[100, 128], [700, 392]]) {
    first.getBoundingClientRect = rectAt(markTop);
    overlay.place(first);
    assert.equal(root().style.getPropertyValue("top"), `${panelTop}px`, `mark at ${markTop}`);
  }
});
