// @ts-check
// A record of the host as the reader sees it in the popup and the graphic: its title, its
// changes text and the direction of the change.

export const DEFAULT_TITLE = "Vergleich";

export function directionOf(record) {
  if (record?.polarity === 1) return "up";
  if (record?.polarity === -1) return "down";
  return null;
}

export const DIRECTION_WORDS = { up: "Zunahme", down: "Abnahme", null: "Veränderung" };
export const DIRECTION_ARROWS = { up: "↑", down: "↓", null: "↕" };

// A text of the record as shown: the page's soft hyphens and zero-width characters, which the
// host keeps, would only disturb a screen reader here.
export function displayText(text) {
  return typeof text === "string" ? text.replace(/[\u00AD\u200B-\u200D\u2060\uFEFF]/g, "") : "";
}

export function titleOf(record) {
  return displayText(record?.title).trim() || DEFAULT_TITLE;
}

export function changesTextOf(record) {
  return displayText(typeof record?.changes_text === "string" ? record.changes_text : record?.sentence);
}

// The host's answer holds one array of records per sentence; the page numbers them in order.
export function recordsOf(answer) {
  const groups = Array.isArray(answer?.result) ? answer.result : [];
  return groups.flatMap((group) => (Array.isArray(group) ? group : [])).filter(
    (record) => record && typeof record === "object" && typeof record.sentence === "string",
  );
}

// Whether the host left records out to keep its answer within the browser's limit, and how
// many: { leftOut } (null when it did not say), or null for a whole answer.
export function cutOf(answer) {
  if (answer?.truncated !== true) return null;
  const leftOut = answer.records_left_out;
  return { leftOut: Number.isInteger(leftOut) && leftOut >= 0 ? leftOut : null };
}

export function summaryOf(record, id, marked) {
  return {
    id,
    marked,
    title: titleOf(record),
    changesText: changesTextOf(record),
    direction: directionOf(record),
  };
}
