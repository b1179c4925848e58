// @ts-check
// What a record says about the change, in the words and numbers a German reader writes: the
// signed amount (+0,6 %, −1 Prozentpunkt), the levels before and after (with those the host
// computed marked as such) and the difference between them. The graphic, the mark's
// accessible name and the side panel all read it from here, so they never disagree.
import { directionOf, displayText } from "./statements.js";

export const MINUS = "\u2212";
const NBSP = "\u00A0";

// Groups the digits before the decimal comma with dots, from five digits on (four-digit
// numbers stay as written: years look like them, and German texts rarely group them).
function groupDigits(digits, from = 5) {
  if (digits.length < from) return digits;
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, ".");
}

// A number with `decimals` places (trailing zeros dropped when `trim`), in German form.
export function formatNumber(value, decimals = 0, { trim = false } = {}) {
  const fixed = Math.abs(value).toFixed(decimals);
  const [whole, places = ""] = fixed.split(".");
  const fraction = trim ? places.replace(/0+$/, "") : places;
  return `${groupDigits(whole)}${fraction ? `,${fraction}` : ""}`;
}

// One number as written in a text, German or not, read as { whole, fraction } digits;
// null when it is no plain number (a date, say).
function readNumber(token) {
  const compact = token.replace(/[\u00A0\u202F\u2009 ]/g, ".");
  const lastComma = compact.lastIndexOf(",");
  const lastDot = compact.lastIndexOf(".");
  const dots = compact.split(".").length - 1;
  let whole;
  let fraction = "";
  if (lastComma >= 0 && lastDot >= 0) {
    const decimal = lastComma > lastDot ? "," : ".";
    const [w, f] = [compact.slice(0, Math.max(lastComma, lastDot)), compact.slice(Math.max(lastComma, lastDot) + 1)];
    whole = w.replace(decimal === "," ? /\./g : /,/g, "");
    if (/[.,]/.test(whole)) return null;
    fraction = f;
  } else if (lastComma >= 0) {
    if (compact.split(",").length > 2) return null;
    [whole, fraction] = compact.split(",");
  } else if (dots === 0) {
    whole = compact;
  } else if (/^\d{1,3}(\.\d{3})+$/.test(compact)) {
    whole = compact.replace(/\./g, "");
  } else if (dots === 1) {
    // A decimal point, as the host writes numbers it had no example for.
    [whole, fraction] = compact.split(".");
  } else {
    return null;
  }
  return { whole, fraction };
}

const NUMBER = /\d{1,3}(?:[\u00A0\u202F\u2009 ]\d{3})+(?:,\d+)?(?!\d)|\d+(?:[.,]\d+)*/g;

// The text with every number in German form: a decimal comma, dots between groups of three
// (21.304,55), never blanks or a decimal point; an overlong fraction (a computed value the
// host wrote in full) is cut to two places.
export function germanNumbers(text) {
  return String(text).replace(NUMBER, (token) => {
    const number = readNumber(token);
    if (!number) return token;
    const { whole, fraction } = number;
    if (fraction.length > 4) return formatNumber(Number(`${whole}.${fraction}`), 2, { trim: true });
    const grouped = /\d[.\u00A0\u202F\u2009 ]\d{3}/.test(token.split(",")[0]) && /^\d{1,3}([.\u00A0\u202F\u2009 ]\d{3})+/.test(token);
    return `${groupDigits(whole, grouped ? 4 : 5)}${fraction ? `,${fraction}` : ""}`;
  });
}

// The first number of a text: its value and the words after it ("Millionen Euro").
function firstNumber(text) {
  NUMBER.lastIndex = 0;
  const match = NUMBER.exec(text);
  if (!match) return null;
  const number = readNumber(match[0]);
  if (!number) return null;
  return {
    value: Number(`${number.whole}.${number.fraction || "0"}`),
    decimals: number.fraction.length,
    after: text.slice(match.index + match[0].length).trim(),
  };
}

const SIGNS = { up: "+", down: MINUS, null: "" };
const SIGN_WORDS = { up: "plus ", down: "minus ", null: "" };
export const CHANGE_WORDS = { up: "Anstieg", down: "Rückgang", null: "Veränderung" };

const isFiniteNumber = (value) => typeof value === "number" && Number.isFinite(value);

function points(count) {
  return count === 1 ? "Prozentpunkt" : "Prozentpunkte";
}

// The size of the change as shown, without sign: "0,6 %" or "1 Prozentpunkt", and in words.
function amountOf(record) {
  const written = germanNumbers(displayText(record.percent)).trim();
  const percentWords = written.toLowerCase();
  const value = record.percent_value;
  const inPoints = record.absolute === true || /prozentpunkt/.test(percentWords);
  if (!isFiniteNumber(value) || (record.absolute === true && !/prozentpunkt/.test(percentWords))) {
    return { text: written, words: written };
  }
  const hundred = Math.abs(value) * 100;
  const given = firstNumber(written);
  const decimals = given ? Math.min(given.decimals, 3) : 2;
  let shown = formatNumber(hundred, decimals, { trim: !given });
  if (shown === "0" && hundred > 0) shown = formatNumber(hundred, 2, { trim: true });
  if (inPoints) {
    const unit = points(Number(shown.replace(/\./g, "").replace(",", ".")));
    return { text: `${shown}${NBSP}${unit}`, words: `${shown} ${unit}` };
  }
  return { text: `${shown}${NBSP}%`, words: `${shown} Prozent` };
}

// A level's text for the reader, and whether the host computed it (the record then has no
// words of the sentence for it: its span is empty while its text is there).
function levelOf(record, which) {
  const text = germanNumbers(displayText(record[`${which}_level_text`])).trim();
  if (!text) return null;
  const span = record[`${which}_level`];
  return {
    text,
    value: isFiniteNumber(record[`${which}_level_value`]) ? record[`${which}_level_value`] : null,
    computed: typeof span === "string" && span.trim() === "",
  };
}

// goal − start in the unit of the goal's text ("+126,75 Punkte"; levels in per cent give
// percentage points), or null when the texts give no unit to write it in.
function differenceOf(start, goal) {
  if (start.value === null || goal.value === null) return null;
  const goalNumber = firstNumber(goal.text.replace(/\s*\(gerundet\)$/, ""));
  const startNumber = firstNumber(start.text.replace(/\s*\(gerundet\)$/, ""));
  if (!goalNumber || !goalNumber.value || !startNumber) return null;
  const factor = goal.value / goalNumber.value;
  if (!Number.isFinite(factor) || factor === 0) return null;
  const difference = (goal.value - start.value) / factor;
  let decimals = Math.max(goalNumber.decimals, startNumber.decimals);
  while (decimals < 4 && difference !== 0 && Number(Math.abs(difference).toFixed(decimals)) === 0) decimals++;
  const shown = formatNumber(difference, decimals);
  const rounded = Number(Math.abs(difference).toFixed(decimals));
  const direction = rounded === 0 ? null : difference > 0 ? "up" : "down";
  let unit = goalNumber.after;
  if (/^(prozent\b|%)/i.test(unit)) unit = points(rounded);
  const spaced = unit ? `${NBSP}${unit}` : "";
  return {
    text: `${SIGNS[direction]}${shown}${spaced}`,
    words: `${SIGN_WORDS[direction]}${shown}${unit ? ` ${unit}` : ""}`,
    direction,
  };
}

// The change of a record:
//   direction       "up", "down" or null (from the polarity)
//   amount          "+0,6 %", "−1 Prozentpunkt", "4,5 %" (no sign without a direction)
//   amountWords     "plus 0,6 Prozent"
//   word            Anstieg, Rückgang or Veränderung
//   start, goal     { text, value, computed } or null
//   difference      { text, words, direction } or null
export function changeOf(record) {
  if (record && typeof record === "object") {
    const known = computed.get(record);
    if (known) return known;
  }
  const change = computeChange(record);
  if (record && typeof record === "object") computed.set(record, change);
  return change;
}

// Records do not change once the host sent them: each is worked out once (the mark's name
// and the side panel's summary both ask).
const computed = new WeakMap();

function computeChange(record) {
  const direction = directionOf(record);
  const { text, words } = amountOf(record);
  const start = levelOf(record, "start");
  const goal = levelOf(record, "goal");
  return {
    direction,
    amount: text ? `${SIGNS[direction]}${text}` : "",
    amountWords: text ? `${SIGN_WORDS[direction]}${words}` : CHANGE_WORDS[direction],
    word: CHANGE_WORDS[direction],
    start,
    goal,
    difference: start && goal ? differenceOf(start, goal) : null,
  };
}

// "von 3,0 (errechnet) auf 3,2 Millionen Euro": the words both levels share after their
// numbers are said once.
export function levelsInWords(change) {
  const { start, goal } = change;
  if (!start && !goal) return "";
  const mark = (level) => (level.computed ? " (errechnet)" : "");
  if (start && goal) {
    const a = firstNumber(start.text);
    const b = firstNumber(goal.text);
    let startText = start.text;
    if (a && b && a.after && a.after === b.after && start.text.endsWith(a.after)) {
      startText = start.text.slice(0, start.text.length - a.after.length).trim();
    }
    return `von ${startText}${mark(start)} auf ${goal.text}${mark(goal)}`;
  }
  return start ? `von ${start.text}${mark(start)}` : `auf ${goal.text}${mark(goal)}`;
}

// What a screen reader says for a statement: "Umsatz: plus 5 Prozent, von 3,0 (errechnet)
// auf 3,2 Millionen Euro".
export function statementInWords(title, change) {
  const levels = levelsInWords(change);
  return `${title}: ${change.amountWords}${levels ? `, ${levels}` : ""}`;
}
