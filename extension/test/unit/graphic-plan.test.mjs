import { test } from "node:test";
import assert from "node:assert/strict";
import { graphicPlan, zoomOf } from "../../src/content/graphic-plan.js";

test("which graphic a record gets", () => {
  const cases = [
    {
      why: "discrete shares: icon array of 100",
      record: { measure: "discrete", start_level_value: 0.3, goal_level_value: 0.25, polarity: -1 },
      plan: { kind: "icons", figures: 100, start: 30, goal: 25 },
    },
    {
      why: "discrete small shares with per-1000 captions: icon array of 1000",
      record: {
        measure: "discrete", start_level_value: 0.003, goal_level_value: 0.004,
        start_caption: "je 1000 Frauen in der Ausgangsgruppe", goal_caption: "je 1000 Frauen in der Alternativgruppe",
      },
      plan: { kind: "icons", figures: 1000, start: 3, goal: 4 },
    },
    {
      why: "continuous amounts, a visible difference: bars from zero, no magnifier",
      record: { measure: "continuous", start_level_value: 3000000, goal_level_value: 3200000 },
      plan: { kind: "levels", bars: { start: 0.9375, goal: 1, zoom: null } },
    },
    {
      why: "continuous shares are amounts, not people: bars",
      record: { measure: "continuous", start_level_value: 0.2, goal_level_value: 0.5 },
      plan: { kind: "levels", bars: { start: 0.4, goal: 1, zoom: null } },
    },
    {
      why: "a fall to zero",
      record: { measure: "continuous", start_level_value: 12, goal_level_value: 0 },
      plan: { kind: "levels", bars: { start: 1, goal: 0, zoom: null } },
    },
    {
      why: "both levels zero",
      record: { measure: "continuous", start_level_value: 0, goal_level_value: 0 },
      plan: { kind: "levels", bars: { start: 0, goal: 0, zoom: null } },
    },
    {
      why: "a level below zero: no bars from zero",
      record: { measure: "continuous", start_level_value: -3, goal_level_value: 2 },
      plan: { kind: "levels", bars: null },
    },
    { why: "no levels", record: { polarity: 1, percent: "4,5 Prozent" }, plan: { kind: "amount" } },
    { why: "one level only", record: { start_level_value: null, goal_level_value: 7, polarity: -1 }, plan: { kind: "amount" } },
  ];
  for (const { why, record, plan } of cases) assert.deepEqual(graphicPlan(record), plan, why);
});

test("a thin difference gets a magnifier with a round factor, the difference half its width", () => {
  // +0,6 % on about 21.000 points: 0,6 % of the bar, invisible at full scale.
  const zoom = zoomOf(21177.49, 21304.55);
  assert.equal(zoom.factor, 50);
  const width = zoom.to - zoom.from;
  assert.ok(Math.abs(width - 1 / 50) < 1e-12);
  const difference = (21304.55 - 21177.49) / 21304.55;
  assert.ok(difference / width > 0.25 && difference / width <= 0.5, `${difference / width}`);
  assert.ok(zoom.from < 21177.49 / 21304.55 && zoom.to > 1, "both ends inside the window");
  // A visible difference or none at all: no magnifier.
  assert.equal(zoomOf(100, 120), null);
  assert.equal(zoomOf(100, 100), null);
  assert.equal(zoomOf(0, 0), null);
});
