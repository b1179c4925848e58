// @ts-check
// Which picture a record gets. Shares of a countable group become icon arrays (black figures
// for those affected); other levels two bars drawn from zero on one scale, with a magnifier
// when the difference would be too thin to see; a change without both levels only its amount.
const isLevel = (value) => typeof value === "number" && Number.isFinite(value);
const isShare = (value) => isLevel(value) && value >= 0 && value <= 1;

// Below this share of the longer bar a difference is hard to see (about 20 px of 316).
export const ZOOM_BELOW = 0.06;

export function figuresOf(record) {
  const captions = `${record.start_caption ?? ""} ${record.goal_caption ?? ""}`;
  return /je\s+1000\b/.test(captions) ? 1000 : 100;
}

// The largest of 1, 2, 5, 10, 20, 50, … not above `limit` (at least 2).
function roundFactor(limit) {
  let best = 2;
  for (let power = 1; power <= limit; power *= 10) {
    for (const step of [1, 2, 5]) if (step * power <= limit && step * power > best) best = step * power;
  }
  return best;
}

// The magnifier over the ends of the bars: a window on the scale, `factor` times the scale of
// the full bars, in which the difference takes about half the width. `from` and `to` are
// shares of the longer bar.
export function zoomOf(start, goal) {
  const largest = Math.max(start, goal);
  const difference = Math.abs(goal - start);
  if (largest <= 0 || difference === 0 || difference / largest >= ZOOM_BELOW) return null;
  const factor = roundFactor(largest / (2 * difference));
  const width = largest / factor;
  const centre = (start + goal) / 2;
  return { factor, from: (centre - width / 2) / largest, to: (centre + width / 2) / largest };
}

export function graphicPlan(record) {
  const start = record.start_level_value;
  const goal = record.goal_level_value;
  if (!isLevel(start) || !isLevel(goal)) return { kind: "amount" };
  if (record.measure === "discrete" && isShare(start) && isShare(goal)) {
    const figures = figuresOf(record);
    return { kind: "icons", figures, start: Math.round(start * figures), goal: Math.round(goal * figures) };
  }
  // Bars from zero say nothing true about levels below it: those get their texts only.
  if (start < 0 || goal < 0) return { kind: "levels", bars: null };
  const largest = Math.max(start, goal);
  return {
    kind: "levels",
    bars: {
      start: largest > 0 ? start / largest : 0,
      goal: largest > 0 ? goal / largest : 0,
      zoom: zoomOf(start, goal),
    },
  };
}
