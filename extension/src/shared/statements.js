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

export function titleOf(record) {
  return typeof record?.title === "string" && record.title.trim() ? record.title : DEFAULT_TITLE;
}

export function changesTextOf(record) {
  return typeof record?.changes_text === "string" ? record.changes_text : String(record?.sentence ?? "");
}

// The host's answer holds one array of records per sentence; the page numbers them in order.
export function recordsOf(answer) {
  const groups = Array.isArray(answer?.result) ? answer.result : [];
  return groups.flatMap((group) => (Array.isArray(group) ? group : [])).filter(
    (record) => record && typeof record === "object" && typeof record.sentence === "string",
  );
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
