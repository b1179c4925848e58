// @ts-check
// Finding the host's sentences in the page. The host saw the article through another HTML
// parser, so white space, soft hyphens and inline tags may differ from what the page shows;
// matching therefore runs over the page's visible characters with all of those left out, and
// each stretch of kept characters remembers the text node and offset it came from.

const SKIPPED_ELEMENTS = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE", "TEXTAREA", "SELECT"]);
const BLOCK_ELEMENTS = new Set([
  "ADDRESS", "ARTICLE", "ASIDE", "BLOCKQUOTE", "BODY", "BR", "DD", "DIV", "DL", "DT", "FIGCAPTION",
  "FIGURE", "FOOTER", "FORM", "H1", "H2", "H3", "H4", "H5", "H6", "HEADER", "HR", "LI", "MAIN",
  "NAV", "OL", "P", "PRE", "SECTION", "TABLE", "TD", "TH", "TR", "UL",
]);
// White space, and the invisible characters: soft hyphen, zero-width space and joiners, word
// joiner, byte-order mark.
const SKIPPED_CHARS = "\\s\\u00AD\\u200B-\\u200D\\u2060\\uFEFF";
const KEPT = new RegExp(`[^${SKIPPED_CHARS}]+`, "g");
const SKIPPED = new RegExp(`[${SKIPPED_CHARS}]+`, "g");
const SPACE = /\s/;
const WORD_CHAR = /[\p{L}\p{N}]/u;

const isSkippedElement = (element) => SKIPPED_ELEMENTS.has(element.tagName) || element.hasAttribute("data-quantivo-root");

// The nearest block around each element, remembered: text nodes share their parents.
function blockFinder() {
  const known = new Map();
  const blockOf = (element) => {
    if (!element) return null;
    if (!known.has(element)) known.set(element, BLOCK_ELEMENTS.has(element.tagName) ? element : blockOf(element.parentElement));
    return known.get(element);
  };
  return (node) => blockOf(node.parentElement);
}

/**
 * The page's text as the index holds it: `text`, the kept characters; gap[i], whether white
 * space or a block boundary stood before character i; and the runs of characters that come
 * from one stretch of one text node without a skipped character between them (runs.at[r]:
 * where run r starts in `text`; its characters are runs.node[r]'s from runs.offset[r] on).
 * @typedef {{ at: number[], node: Text[], offset: number[] }} Runs
 * @typedef {{ text: string, gap: boolean[], runs: Runs }} TextIndex
 */

// The characters of `root`'s text without white space and invisible characters. `accept`,
// when given, says which text nodes take part (those of the article); the others are left
// out, and a gap stands where they were.
/** @param {Node} root @param {(node: Text) => boolean} [accept] @returns {TextIndex} */
export function indexText(root, accept) {
  const steps = indexInSteps(root, accept);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

const NODES_PER_STEP = 100;

// The same, in steps: the generator pauses after every hundred nodes, so that its caller can
// spread the work over several tasks (the page must not change meanwhile). Works a run of
// characters at a time, not a character at a time: on a long article in a page just opened
// this is among the first code of the extension to run, before any of it is compiled.
/**
 * @param {Node} root @param {(node: Text) => boolean} [accept]
 * @returns {Generator<void, TextIndex, void>}
 */
export function* indexInSteps(root, accept) {
  const doc = root.ownerDocument ?? /** @type {Document} */ (root);
  // Scripts, styles and the extension's own panel are passed over whole (FILTER_REJECT).
  const filter = { acceptNode: (/** @type {Element} */ node) => (node.nodeType === 1 && isSkippedElement(node) ? 2 : 1) };
  const walker = doc.createTreeWalker(root, 0x1 | 0x4 /* NodeFilter.SHOW_ELEMENT | SHOW_TEXT */, filter);
  const blockOf = blockFinder();
  /** @type {string[]} */ const parts = [];
  /** @type {Runs} */ const runs = { at: [], node: [], offset: [] };
  /** @type {number[]} */ const gapsAt = [];
  let length = 0;
  let pendingGap = false;
  let lastBlock;
  let count = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (++count % NODES_PER_STEP === 0) yield;
    // The start of a block, or a <br> among the text of one: what follows is a new word.
    if (node.nodeType === 1) {
      if (BLOCK_ELEMENTS.has(/** @type {Element} */ (node).tagName)) pendingGap = true;
      continue;
    }
    const textNode = /** @type {Text} */ (node);
    if (accept && !accept(textNode)) {
      pendingGap = true;
      continue;
    }
    const block = blockOf(textNode);
    if (block !== lastBlock) pendingGap = true;
    lastBlock = block;
    const text = textNode.data;
    let end = 0;
    KEPT.lastIndex = 0;
    for (let run = KEPT.exec(text); run; run = KEPT.exec(text)) {
      // Between two runs stand only skipped characters: white space among them is a gap,
      // invisible ones alone are none.
      if (run.index > end && SPACE.test(text.slice(end, run.index))) pendingGap = true;
      if (pendingGap) gapsAt.push(length);
      pendingGap = false;
      runs.at.push(length);
      runs.node.push(textNode);
      runs.offset.push(run.index);
      parts.push(run[0]);
      length += run[0].length;
      end = run.index + run[0].length;
    }
    if (end < text.length && SPACE.test(text.slice(end))) pendingGap = true;
  }
  /** @type {boolean[]} */
  const gap = new Array(length).fill(false);
  for (const at of gapsAt) gap[at] = true;
  return { text: parts.join(""), gap, runs };
}

// The run that holds character `at` of the index.
/** @param {TextIndex} index @param {number} at */
function runOf(index, at) {
  const starts = index.runs.at;
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= at) low = middle;
    else high = middle - 1;
  }
  return low;
}

// After adjacent text nodes below `parents` were joined into one (as unwrapping marks leaves
// them), the index still names the nodes as they are: the joined nodes' runs move into the
// node that took in their text. Does what normalize() does for text, without making the
// index stale.
/** @param {TextIndex} index @param {Iterable<Node>} parents */
export function joinText(index, parents) {
  /** @type {Map<Text, { into: Text, shift: number }>} */
  const moved = new Map();
  for (const parent of parents) {
    for (let child = parent.firstChild; child; child = child.nextSibling) {
      if (child.nodeType !== 3) continue;
      const into = /** @type {Text} */ (child);
      while (into.nextSibling?.nodeType === 3) {
        const next = /** @type {Text} */ (into.nextSibling);
        moved.set(next, { into, shift: into.data.length });
        into.appendData(next.data);
        next.remove();
      }
    }
  }
  if (moved.size === 0) return;
  // The node that takes in the others is the first of them, itself never moved.
  const { runs } = index;
  for (let r = 0; r < runs.node.length; r++) {
    const step = moved.get(runs.node[r]);
    if (!step) continue;
    runs.node[r] = step.into;
    runs.offset[r] += step.shift;
  }
}

// A text in the same form as the index: white space and invisible characters left out.
/** @param {unknown} text */
export function compact(text) {
  return String(text).replace(SKIPPED, "");
}

function startsWord(index, at) {
  const { text, gap } = index;
  return at === 0 || gap[at] || !WORD_CHAR.test(text[at - 1]) || !WORD_CHAR.test(text[at]);
}

function endsWord(index, at) {
  const { text, gap } = index;
  return at === text.length || gap[at] || !WORD_CHAR.test(text[at]) || !WORD_CHAR.test(text[at - 1]);
}

// Every place of `needle` (compacted) within [from, to) that starts and ends at word edges.
function occurrences(index, needle, from, to) {
  const found = [];
  if (!needle) return found;
  for (let at = index.text.indexOf(needle, from); at >= 0 && at + needle.length <= to; at = index.text.indexOf(needle, at + 1)) {
    if (startsWord(index, at) && endsWord(index, at + needle.length)) found.push({ start: at, end: at + needle.length });
  }
  return found;
}

// The sentence's range in the index: its first place at or after `from`, else its first place.
export function findSentence(index, sentence, from = 0) {
  const needle = compact(sentence);
  if (!needle) return null;
  let at = index.text.indexOf(needle, from);
  if (at < 0 && from > 0) at = index.text.indexOf(needle);
  return at < 0 ? null : { start: at, end: at + needle.length };
}

// The ranges of a phrase inside `within`, the one nearest `near` (an index position) chosen
// where the phrase occurs more than once. When the phrase is not there as a whole (a word the
// host corrected, a separable verb with words between its parts), each of its words is
// looked for on its own.
export function findPhrase(index, phrase, within, near = within.start) {
  const nearest = (places) =>
    places.reduce((best, place) =>
      best && Math.abs(best.start - near) <= Math.abs(place.start - near) ? best : place, null);
  const whole = nearest(occurrences(index, compact(phrase), within.start, within.end));
  if (whole) return [whole];
  const words = String(phrase).split(/\s+/).filter((word) => WORD_CHAR.test(word));
  if (words.length < 2) return [];
  return words.map((word) => nearest(occurrences(index, compact(word), within.start, within.end))).filter(Boolean);
}

// The pieces of text nodes that make up the range [start, end) of the index, one per node.
// A piece after the first takes in the blanks that open its node ("<b>5</b> Prozent"), so
// that the marks of one phrase join up.
/** @param {TextIndex} index @param {{ start: number, end: number }} range */
export function domPieces(index, { start, end }) {
  const { runs } = index;
  /** @type {{ node: Text, startOffset: number, endOffset: number }[]} */
  const pieces = [];
  if (start >= end) return pieces;
  for (let r = runOf(index, start); r < runs.at.length && runs.at[r] < end; r++) {
    const node = runs.node[r];
    const from = Math.max(start, runs.at[r]) - runs.at[r] + runs.offset[r];
    const runEnd = r + 1 < runs.at.length ? runs.at[r + 1] : index.text.length;
    const to = Math.min(end, runEnd) - runs.at[r] + runs.offset[r];
    const last = pieces.at(-1);
    if (last && last.node === node) {
      last.endOffset = to;
    } else {
      const opensWithBlanks = last && /^[\s\u00AD]*$/.test(node.data.slice(0, from));
      pieces.push({ node, startOffset: opensWithBlanks ? 0 : from, endOffset: to });
    }
  }
  return pieces;
}
