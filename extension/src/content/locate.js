// @ts-check
// Finding the host's sentences in the page. The host saw the article through another HTML
// parser, so white space, soft hyphens and inline tags may differ from what the page shows;
// matching therefore runs over the page's visible characters with all of those left out, and
// each kept character remembers the text node and offset it came from.

const SKIPPED_ELEMENTS = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE", "TEXTAREA", "SELECT"]);
const BLOCK_ELEMENTS = new Set([
  "ADDRESS", "ARTICLE", "ASIDE", "BLOCKQUOTE", "BODY", "BR", "DD", "DIV", "DL", "DT", "FIGCAPTION",
  "FIGURE", "FOOTER", "FORM", "H1", "H2", "H3", "H4", "H5", "H6", "HEADER", "HR", "LI", "MAIN",
  "NAV", "OL", "P", "PRE", "SECTION", "TABLE", "TD", "TH", "TR", "UL",
]);
// Soft hyphen, zero-width space and joiners, word joiner, byte-order mark.
const INVISIBLE = /[\u00AD\u200B-\u200D\u2060\uFEFF]/;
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

// The characters of `root`'s text without white space and invisible characters. gap[i] tells
// whether white space or a block boundary stood before character i. `accept`, when given,
// says which text nodes take part (those of the article); the others are left out, and a gap
// stands where they were.
export function indexText(root, accept) {
  const doc = root.ownerDocument ?? root;
  // Scripts, styles and the extension's own panel are passed over whole (FILTER_REJECT).
  const filter = { acceptNode: (node) => (node.nodeType === 1 && isSkippedElement(node) ? 2 : 1) };
  const walker = doc.createTreeWalker(root, 0x1 | 0x4 /* NodeFilter.SHOW_ELEMENT | SHOW_TEXT */, filter);
  const blockOf = blockFinder();
  const chars = [];
  const nodes = [];
  const offsets = [];
  const gap = [];
  let pendingGap = false;
  let lastBlock;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    // The start of a block, or a <br> among the text of one: what follows is a new word.
    if (node.nodeType === 1) {
      if (BLOCK_ELEMENTS.has(node.tagName)) pendingGap = true;
      continue;
    }
    if (accept && !accept(node)) {
      pendingGap = true;
      continue;
    }
    const block = blockOf(node);
    if (block !== lastBlock) pendingGap = true;
    lastBlock = block;
    const text = node.data;
    for (let i = 0; i < text.length; i++) {
      const char = text[i];
      if (SPACE.test(char)) pendingGap = true;
      else if (!INVISIBLE.test(char)) {
        chars.push(char);
        nodes.push(node);
        offsets.push(i);
        gap.push(pendingGap);
        pendingGap = false;
      }
    }
  }
  return { text: chars.join(""), nodes, offsets, gap };
}

// A text in the same form as the index: white space and invisible characters left out.
export function compact(text) {
  let result = "";
  for (const char of String(text)) if (!SPACE.test(char) && !INVISIBLE.test(char)) result += char;
  return result;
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
export function domPieces(index, { start, end }) {
  const pieces = [];
  for (let i = start; i < end; i++) {
    const node = index.nodes[i];
    const last = pieces.at(-1);
    if (last && last.node === node) {
      last.endOffset = index.offsets[i] + 1;
    } else {
      let startOffset = index.offsets[i];
      if (last && /^[\s\u00AD]*$/.test(node.data.slice(0, startOffset))) startOffset = 0;
      pieces.push({ node, startOffset, endOffset: index.offsets[i] + 1 });
    }
  }
  return pieces;
}
