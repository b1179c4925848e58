// @ts-check
// Marks in the page: for every record, the percent phrase and the change word of its sentence
// wrapped in a focusable <mark>. A word that two records share (one change word for two
// percent phrases) is marked once and names both statements.
import { domPieces, findPhrase, findSentence } from "./locate.js";
import { changesTextOf, titleOf } from "../shared/statements.js";

export const MARK_SELECTOR = "mark[data-quantivo-statement]";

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

// Which ranges get a mark and which statements each names. Returns the statements (id,
// record, marked) and the claimed ranges.
export function planMarks(index, records) {
  const claims = [];
  let cursor = 0;
  const statements = records.map((record, i) => {
    const id = `q${i + 1}`;
    const { sentence, ranges } = rangesOf(index, record, cursor);
    if (sentence) cursor = sentence.start;
    let marked = false;
    for (const range of ranges) {
      const same = claims.find((c) => c.start === range.start && c.end === range.end);
      if (same) {
        same.ids.push(id);
        marked = true;
      } else if (!claims.some((c) => overlaps(c, range))) {
        claims.push({ ...range, ids: [id] });
        marked = true;
      }
    }
    return { id, record, marked };
  });
  return { statements, claims };
}

// Wraps the claimed ranges. Pieces are wrapped from the end of the page backwards, so that
// splitting a text node never moves an offset still to be used.
export function applyMarks(index, claims) {
  const doc = index.nodes[0]?.ownerDocument;
  const pieces = claims.flatMap((claim) =>
    domPieces(index, claim).map((piece, i) => ({ ...piece, claim, first: i === 0, at: claim.start + i })),
  );
  pieces.sort((a, b) => b.claim.start - a.claim.start || b.at - a.at);
  for (const { node, startOffset, endOffset, claim } of pieces) {
    if (endOffset < node.data.length) node.splitText(endOffset);
    const text = startOffset > 0 ? node.splitText(startOffset) : node;
    const mark = doc.createElement("mark");
    ownMarks.add(mark);
    mark.setAttribute("data-quantivo-statement", claim.ids.join(" "));
    mark.setAttribute("data-quantivo-part", claim.part);
    mark.tabIndex = 0;
    text.parentNode.replaceChild(mark, text);
    mark.appendChild(text);
  }
}

export function clearMarks(root) {
  const parents = new Set();
  for (const mark of root.querySelectorAll(MARK_SELECTOR)) {
    parents.add(mark.parentNode);
    mark.replaceWith(...mark.childNodes);
  }
  for (const parent of parents) parent.normalize();
}

export function statementIdsOf(mark) {
  return (mark.getAttribute("data-quantivo-statement") ?? "").split(" ").filter(Boolean);
}

// What a screen reader says on a mark: the title and changes text of each of its statements,
// since the graphic itself lives in another tree.
export function describeMarks(root, recordOf) {
  for (const mark of root.querySelectorAll(MARK_SELECTOR)) {
    const records = statementIdsOf(mark).map(recordOf).filter(Boolean);
    mark.setAttribute("aria-description", records.map((r) => `${titleOf(r)}: ${changesTextOf(r)}`).join("; "));
  }
}
