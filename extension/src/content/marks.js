// @ts-check
// Marks in the page: for every record, the percent phrase and the change word of its sentence
// wrapped in a <mark>. A word that two records share (one change word for two percent
// phrases) is marked once and names both statements. One mark of each statement is its
// keyboard stop, a button that opens the panel with its graphic.
import { domPieces, findPhrase, findSentence, joinText } from "./locate.js";
import { changeOf, statementInWords } from "../shared/change.js";
import { titleOf } from "../shared/statements.js";

export const MARK_SELECTOR = "mark[data-quantivo-statement]";
export const STOP_SELECTOR = "mark[data-quantivo-stop]";
// The id of the panel's element, which every stop controls.
export const PANEL_ID = "quantivo-panel";

// The marks this script made. A page can write a <mark data-quantivo-statement> of its own;
// only the ones held here may open a panel.
const ownMarks = new WeakSet();

export function isOwnMark(element) {
  return ownMarks.has(element);
}

function overlaps(a, b) {
  return a.start < b.end && b.start < a.end;
}

// The ranges of one record in the index, or none when its sentence is not in the page.
function rangesOf(index, record, from) {
  const sentence = findSentence(index, record.sentence, from);
  if (!sentence) return { sentence: null, ranges: [] };
  const percent = findPhrase(index, record.percent ?? "", sentence).map((r) => ({ ...r, part: "percent" }));
  const near = percent[0]?.start ?? sentence.start;
  const change = findPhrase(index, record.change_expression ?? "", sentence, near)
    .filter((range) => !percent.some((p) => overlaps(p, range)))
    .map((r) => ({ ...r, part: "change" }));
  const ranges = [...percent, ...change];
  // Neither phrase found as written (the host corrected the words): the sentence stands in.
  if (ranges.length === 0) ranges.push({ ...sentence, part: "sentence" });
  return { sentence, ranges };
}

// The ranges claimed so far, in page order: they never overlap, so the one that could
// overlap a range is the last that starts before the range ends (a binary search, so that an
// article with a thousand statements is planned as quickly as one with ten).
class Claimed {
  constructor() {
    this.sorted = [];
  }

  // How many claims start before `at`.
  before(at) {
    let low = 0;
    let high = this.sorted.length;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (this.sorted[middle].start < at) low = middle + 1;
      else high = middle;
    }
    return low;
  }

  same(range) {
    const claim = this.sorted[this.before(range.start)];
    return claim && claim.start === range.start && claim.end === range.end ? claim : null;
  }

  overlaps(range) {
    const last = this.sorted[this.before(range.end) - 1];
    return !!last && overlaps(last, range);
  }

  add(claim) {
    this.sorted.splice(this.before(claim.start), 0, claim);
  }
}

// Which ranges get a mark and which statements each names. Returns the statements (id,
// record, marked, dismissed) and the claimed ranges. A statement the reader dismissed as
// wrongly found (`dismissed(record)`) keeps its id but gets no mark.
/** @param {(record: object) => boolean} [dismissed] */
export function planMarks(index, records, dismissed = () => false) {
  const claims = [];
  const claimed = new Claimed();
  let cursor = 0;
  const statements = records.map((record, i) => {
    const id = `q${i + 1}`;
    if (dismissed(record)) return { id, record, marked: false, dismissed: true };
    const { sentence, ranges } = rangesOf(index, record, cursor);
    if (sentence) cursor = sentence.start;
    let marked = false;
    for (const range of ranges) {
      const same = claimed.same(range);
      if (same) {
        same.ids.push(id);
        marked = true;
      } else if (!claimed.overlaps(range)) {
        const claim = { ...range, ids: [id] };
        claims.push(claim);
        claimed.add(claim);
        marked = true;
      }
    }
    return { id, record, marked, dismissed: false };
  });
  return { statements, claims };
}

// The work of wrapping the claimed ranges, one step per text node, in the order the steps
// should go in (`first(claim)`: the claims whose steps lead, the visible ones, say; else page
// order). A step wraps its node's pieces from the end of the node backwards, so that splitting
// the node never moves an offset still to be used; the steps themselves touch different
// nodes and may go in any order, each in a task of its own.
/** @param {(claim: any) => boolean} [first] */
export function markingSteps(index, claims, first = () => false) {
  const steps = new Map(); // text node -> { node, pieces, rank }
  for (const claim of claims) {
    const rank = (first(claim) ? 0 : index.text.length) + claim.start;
    for (const piece of domPieces(index, claim)) {
      let step = steps.get(piece.node);
      if (!step) steps.set(piece.node, (step = { node: piece.node, pieces: [], rank }));
      step.rank = Math.min(step.rank, rank);
      step.pieces.push({ ...piece, claim });
    }
  }
  const ordered = [...steps.values()].sort((a, b) => a.rank - b.rank);
  for (const step of ordered) step.pieces.sort((a, b) => b.startOffset - a.startOffset);
  return ordered;
}

/** @param {Element} mark */
function label(mark, claim) {
  mark.setAttribute("data-quantivo-statement", claim.ids.join(" "));
  mark.setAttribute("data-quantivo-part", claim.part);
}

// One step: the marks in one text node.
export function applyStep({ node, pieces }) {
  const doc = node.ownerDocument;
  for (const { startOffset, endOffset, claim } of pieces) {
    if (endOffset < node.data.length) node.splitText(endOffset);
    const text = startOffset > 0 ? node.splitText(startOffset) : node;
    const mark = doc.createElement("mark");
    ownMarks.add(mark);
    label(mark, claim);
    text.parentNode.replaceChild(mark, text);
    mark.appendChild(text);
  }
}

// The marks of an earlier analysis that new claims can keep as they stand: a claim each of
// whose pieces is the whole text of one such mark keeps those marks. Returns the pairs
// [mark, claim] to keep and the claims whose text must be wrapped afresh.
function keepableMarks(index, claims) {
  /** @type {[Element, any][]} */
  const kept = [];
  const fresh = [];
  const taken = new Set();
  for (const claim of claims) {
    const marks = domPieces(index, claim).map(({ node, startOffset, endOffset }) => {
      const parent = node.parentElement;
      const whole = startOffset === 0 && endOffset === node.data.length && parent?.childNodes.length === 1;
      return whole && isOwnMark(parent) && !taken.has(parent) ? parent : null;
    });
    if (marks.length > 0 && marks.every(Boolean)) {
      for (const mark of marks) {
        taken.add(mark);
        kept.push([mark, claim]);
      }
    } else {
      fresh.push(claim);
    }
  }
  return { kept, fresh };
}

// New claims over an index built while the marks of an earlier analysis stood (its text
// takes theirs in): the marks that fit a claim stay, named anew, so that a page analysed
// again after it grew keeps the marks it had, unmoved; the others go, their text joined
// again as before and the index kept true. Returns the claims still to be wrapped.
export function replaceMarks(root, index, claims) {
  const { kept, fresh } = keepableMarks(index, claims);
  joinText(index, unwrapMarks(root, new Set(kept.map(([mark]) => mark))));
  for (const [mark, claim] of kept) label(mark, claim);
  return fresh;
}

// Wraps the claimed ranges, all at once.
export function applyMarks(index, claims) {
  for (const step of markingSteps(index, claims)) applyStep(step);
}

// Takes the marks out (but those in `kept`) and leaves their text where it was. Returns the
// elements that held them: their text nodes are still split where marks began and ended.
export function unwrapMarks(root, kept = new Set()) {
  const parents = new Set();
  for (const mark of root.querySelectorAll(MARK_SELECTOR)) {
    if (kept.has(mark)) continue;
    parents.add(mark.parentNode);
    mark.replaceWith(...mark.childNodes);
  }
  return parents;
}

export function clearMarks(root) {
  for (const parent of unwrapMarks(root)) parent.normalize();
}

export function statementIdsOf(mark) {
  return (mark.getAttribute("data-quantivo-statement") ?? "").split(" ").filter(Boolean);
}

const comparable = (text) => text.toLowerCase().replace(/[^\p{L}\p{N}]+/gu, " ").trim();

// The statements in words; the mark's own words follow when the name does not already hold
// them, so that a reader who speaks what they see ("einen Prozentpunkt") finds the button.
function nameOfStop(stop, records) {
  const words = records.map((record) => statementInWords(titleOf(record), changeOf(record))).join("; ");
  const visible = stop.textContent.replace(/\s+/g, " ").trim();
  return comparable(words).includes(comparable(visible)) ? words : `${words}; im Text: „${visible}“`;
}

const STOP_ATTRIBUTES = ["role", "tabindex", "aria-label", "aria-expanded", "aria-controls", "aria-haspopup"];

// What keyboard and screen reader meet: one stop per statement, the first piece of its percent
// phrase (else its first mark not taken yet), with button semantics, the statement in words
// as its name ("Umsatz: plus 5 Prozent, von 3,0 (errechnet) auf 3,2 Millionen Euro") and the
// panel as what it controls. The other marks stay plain text for both. Statements whose marks
// are all taken share a stop, which then names them all. Returns the statement ids in the
// order of their stops in the page.
export function makeStops(root, recordOf) {
  const marks = [...root.querySelectorAll(MARK_SELECTOR)];
  // Each statement's marks in page order, those of its percent phrase first (one pass, so
  // that an article with a thousand statements costs no more than a thousand marks).
  const marksOf = new Map();
  for (const mark of marks) {
    const percent = mark.getAttribute("data-quantivo-part") === "percent";
    for (const id of statementIdsOf(mark)) {
      if (!marksOf.has(id)) marksOf.set(id, { percent: [], other: [] });
      marksOf.get(id)[percent ? "percent" : "other"].push(mark);
    }
  }
  const stopOf = new Map(); // statement id -> its stop
  const namesOf = new Map(); // stop -> statement ids
  for (const [id, own] of marksOf) {
    const candidates = [...own.percent, ...own.other];
    const stop = candidates.find((m) => !namesOf.has(m)) ?? candidates[0];
    stopOf.set(id, stop);
    namesOf.set(stop, [...(namesOf.get(stop) ?? []), id]);
  }
  // Stops of an earlier call give up their role (fresh marks have none to give up).
  for (const mark of root.querySelectorAll(`${STOP_SELECTOR}, ${MARK_SELECTOR}[data-quantivo-saved]`)) {
    for (const name of [...STOP_ATTRIBUTES, "data-quantivo-stop", "data-quantivo-saved"]) mark.removeAttribute(name);
  }
  for (const [stop, names] of namesOf) {
    stop.setAttribute("data-quantivo-stop", names.join(" "));
    stop.setAttribute("role", "button");
    stop.setAttribute("tabindex", "0");
    stop.setAttribute("aria-haspopup", "dialog");
    stop.setAttribute("aria-expanded", "false");
    stop.setAttribute("aria-controls", PANEL_ID);
    stop.setAttribute("aria-label", nameOfStop(stop, names.map(recordOf).filter(Boolean)));
  }
  const position = new Map(marks.map((mark, i) => [mark, i]));
  return [...marksOf.keys()].sort((a, b) => position.get(stopOf.get(a)) - position.get(stopOf.get(b)));
}

// The statements a mark opens: those of its stop when it is one, else those it names.
export function statementsOpenedBy(mark) {
  const stop = mark.getAttribute("data-quantivo-stop");
  return stop ? stop.split(" ").filter(Boolean) : statementIdsOf(mark);
}

export function stopOfStatement(root, id) {
  return [...root.querySelectorAll(STOP_SELECTOR)].find((m) => statementsOpenedBy(m).includes(id)) ?? null;
}

// Marks hidden: the page looks and reads as without them (the style sheet keys on the root's
// attribute; the stops give up their button role and their place in the tab order).
export function showMarks(root, shown) {
  const doc = root.ownerDocument ?? root;
  doc.documentElement.toggleAttribute("data-quantivo-hidden", !shown);
  for (const stop of root.querySelectorAll(STOP_SELECTOR)) {
    if (shown && stop.hasAttribute("data-quantivo-saved")) {
      for (const [name, value] of JSON.parse(stop.getAttribute("data-quantivo-saved"))) stop.setAttribute(name, value);
      stop.removeAttribute("data-quantivo-saved");
    } else if (!shown && !stop.hasAttribute("data-quantivo-saved")) {
      const saved = STOP_ATTRIBUTES.filter((name) => stop.hasAttribute(name)).map((name) => [name, stop.getAttribute(name)]);
      stop.setAttribute("data-quantivo-saved", JSON.stringify(saved));
      for (const name of STOP_ATTRIBUTES) stop.removeAttribute(name);
    }
  }
}

// Takes the marks of one statement out of the page; a mark shared with another statement
// stays, naming only that one.
export function unmarkStatement(root, id) {
  const parents = new Set();
  for (const mark of root.querySelectorAll(MARK_SELECTOR)) {
    const ids = statementIdsOf(mark);
    if (!ids.includes(id)) continue;
    const rest = ids.filter((other) => other !== id);
    if (rest.length > 0) {
      mark.setAttribute("data-quantivo-statement", rest.join(" "));
    } else {
      parents.add(mark.parentNode);
      mark.replaceWith(...mark.childNodes);
    }
  }
  for (const parent of parents) parent.normalize();
}
