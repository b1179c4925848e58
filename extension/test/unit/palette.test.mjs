import { test } from "node:test";
import assert from "node:assert/strict";
import { PALETTES, SHAPE_COLOURS, TEXT_COLOURS, contrast } from "../../src/content/palette.js";

test("WCAG 2.2 AA contrast in both schemes: 4.5:1 for text, 3:1 for shapes", () => {
  assert.ok(Math.abs(contrast("#000000", "#ffffff") - 21) < 1e-9);
  for (const [scheme, palette] of Object.entries(PALETTES)) {
    for (const name of TEXT_COLOURS) {
      const ratio = contrast(palette[name], palette.background);
      assert.ok(ratio >= 4.5, `${scheme} ${name}: ${ratio.toFixed(2)}`);
    }
    for (const name of SHAPE_COLOURS) {
      const ratio = contrast(palette[name], palette.background);
      assert.ok(ratio >= 3, `${scheme} ${name}: ${ratio.toFixed(2)}`);
    }
    // Those affected and the others must be told apart by more than a shade.
    assert.ok(contrast(palette.affected, palette.others) >= 3, `${scheme} affected/others`);
  }
});
