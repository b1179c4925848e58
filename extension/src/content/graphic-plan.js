// Which picture a record gets. Shares of a countable group become icon arrays (black figures
// for those affected), other levels two bars, and a change without levels the percentage
// with an arrow for its direction.
import { directionOf } from "../shared/statements.js";

const isLevel = (value) => typeof value === "number" && Number.isFinite(value);
const isShare = (value) => isLevel(value) && value >= 0 && value <= 1;

export function figuresOf(record) {
  const captions = `${record.start_caption ?? ""} ${record.goal_caption ?? ""}`;
  return /je\s+1000\b/.test(captions) ? 1000 : 100;
}

export function graphicPlan(record) {
  const start = record.start_level_value;
  const goal = record.goal_level_value;
  if (!isLevel(start) || !isLevel(goal)) {
    return { kind: "arrow", direction: directionOf(record), percent: record.percent || "" };
  }
  if (record.measure === "discrete" && isShare(start) && isShare(goal)) {
    const figures = figuresOf(record);
    return {
      kind: "icons",
      figures,
      start: Math.round(start * figures),
      goal: Math.round(goal * figures),
    };
  }
  const largest = Math.max(Math.abs(start), Math.abs(goal));
  return {
    kind: "bars",
    start: largest > 0 ? Math.abs(start) / largest : 0,
    goal: largest > 0 ? Math.abs(goal) / largest : 0,
  };
}
