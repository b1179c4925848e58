// axe-core (pinned in the lock file) run in a page of the browser test: the violations of
// impact "serious" or "critical", open shadow roots included. Evaluated through the driver,
// so neither a page's nor an extension page's content security policy stands in the way.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

export async function seriousViolations(page) {
  if (!(await page.evaluate(() => typeof globalThis.axe === "object"))) await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => {
    const result = await globalThis.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.slice(0, 3).map((n) => `${n.target.join(" > ")}: ${n.failureSummary}`) }));
  });
  return violations.filter((v) => v.impact === "serious" || v.impact === "critical");
}
