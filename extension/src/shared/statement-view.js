// @ts-check
// What the side panel and the popup need of a statement, kept with the tab's state: the
// change as changeOf gives it, the words of the sentence around the amount, and a key that
// names the statement on its page across analyses (for "falsch erkannt").
import { changeOf } from "./change.js";
import { displayText } from "./statements.js";

const AROUND = 6; // words on either side of the amount

// FNV-1a, 32 bits, as hex: short keys; a collision would only hide a second statement of the
// same page.
function hash(text) {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h.toString(16).padStart(8, "0");
}

export function statementKey(record) {
  return hash([record?.sentence, record?.percent, record?.change_expression].map((part) => String(part ?? "")).join("\u241F"));
}

const squeeze = (text) => displayText(text).replace(/\s+/g, " ").trim();

// { before, amount, after }: the amount as the sentence writes it, with up to six words on
// either side ("…" where the sentence goes on). Without the amount in the sentence, the
// sentence's start.
export function contextOf(record) {
  const sentence = squeeze(record?.sentence);
  const percent = squeeze(record?.percent);
  const at = percent ? sentence.indexOf(percent) : -1;
  if (at < 0) {
    const words = sentence.split(" ");
    return { before: words.slice(0, 2 * AROUND).join(" ") + (words.length > 2 * AROUND ? " …" : ""), amount: "", after: "" };
  }
  const before = sentence.slice(0, at).split(" ").filter(Boolean);
  const after = sentence.slice(at + percent.length).split(" ").filter(Boolean);
  const head = before.slice(-AROUND).join(" ");
  const tail = after.slice(0, AROUND).join(" ");
  return {
    before: `${before.length > AROUND ? "… " : ""}${head}${head ? " " : ""}`,
    amount: percent,
    // The amount's own punctuation ("5 Prozent,") stays on it.
    after: `${tail && !/^[.,;:!?)]/.test(tail) ? " " : ""}${tail}${after.length > AROUND ? " …" : ""}`,
  };
}

export function viewOf(record) {
  const change = changeOf(record);
  return {
    key: statementKey(record),
    amount: change.amount,
    amountWords: change.amountWords,
    word: change.word,
    start: change.start,
    goal: change.goal,
    difference: change.difference?.text ?? null,
    context: contextOf(record),
  };
}
