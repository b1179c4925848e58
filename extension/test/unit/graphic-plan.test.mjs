import { test } from "node:test";
import assert from "node:assert/strict";
import { graphicPlan } from "../../src/content/graphic-plan.js";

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
      why: "continuous amounts: bars scaled to the larger",
      record: { measure: "continuous", start_level_value: 3047619.0476, goal_level_value: 3200000.0 },
      plan: { kind: "bars", start: 3047619.0476 / 3200000, goal: 1 },
    },
    {
      why: "continuous shares are amounts, not people: bars",
      record: { measure: "continuous", start_level_value: 0.2, goal_level_value: 0.5 },
      plan: { kind: "bars", start: 0.4, goal: 1 },
    },
    {
      why: "discrete counts above one: bars",
      record: { measure: "discrete", start_level_value: 400, goal_level_value: 500 },
      plan: { kind: "bars", start: 0.8, goal: 1 },
    },
    {
      why: "a fall to zero",
      record: { measure: "continuous", start_level_value: 12, goal_level_value: 0 },
      plan: { kind: "bars", start: 1, goal: 0 },
    },
    {
      why: "both levels zero",
      record: { measure: "continuous", start_level_value: 0, goal_level_value: 0 },
      plan: { kind: "bars", start: 0, goal: 0 },
    },
    {
      why: "no levels, an increase: arrow up",
      record: { measure: "discrete", start_level_value: null, goal_level_value: null, polarity: 1, percent: "4,5 Prozent" },
      plan: { kind: "arrow", direction: "up", percent: "4,5 Prozent" },
    },
    {
      why: "one level only, a decrease: arrow down",
      record: { measure: "continuous", start_level_value: null, goal_level_value: 7, polarity: -1, percent: "3 %" },
      plan: { kind: "arrow", direction: "down", percent: "3 %" },
    },
    {
      why: "no direction found",
      record: { measure: "discrete", polarity: null, percent: "12 Prozent" },
      plan: { kind: "arrow", direction: null, percent: "12 Prozent" },
    },
  ];
  for (const { why, record, plan } of cases) assert.deepEqual(graphicPlan(record), plan, why);
});
