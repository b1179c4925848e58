// @ts-check
// The article the reader sees. Readability (injected before this script, from the extension's
// own copy) works on a copy of the page, so the page itself is never changed by it; the copy
// drops our marks and panel first, and the page's navigation, asides, comments and tickers
// (regions.js), so the host gets the article as its author wrote it. A page Readability does
// not take for an article is sent whole, less those parts.
//
// Which part of the live page Readability took is learnt through the copy: every element of
// the copy carries the number of its original (attributes survive Readability's rewriting,
// even when it parses the page anew), and the numbers found in the article name the live
// elements the marks may go into.
import { inOutsidePart, isOutsideArticle, removeOutsideParts } from "./regions.js";
import { MARK_SELECTOR } from "./marks.js";

const NUMBER = "data-quantivo-n";

/**
 * @typedef {{ title: string, content: string, scope: Set<Element> | null, text: string }} Article
 * scope: the live elements whose own text is the article's; null when the page is sent whole.
 * text: the article's plain text, for the language test.
 */

/** @param {Element} root */
function unwrapMarks(root) {
  // Not normalised: adjacent text nodes serialise as one text anyway.
  for (const mark of root.querySelectorAll(MARK_SELECTOR)) mark.replaceWith(...mark.childNodes);
}

/** @param {Element} element @param {Element[]} live @param {Set<Element>} into */
function collectNumbered(element, live, into) {
  for (const numbered of [element, ...element.querySelectorAll(`[${NUMBER}]`)]) {
    const original = live[Number(numbered.getAttribute(NUMBER))];
    if (original) into.add(original);
    numbered.removeAttribute(NUMBER);
  }
}

/**
 * The copy of the page Readability reads, each element numbered after its original.
 * @typedef {{ live: Element[], clone: Document }} PageCopy
 * @param {Document} doc @returns {PageCopy}
 */
export function copyPage(doc) {
  const live = [...doc.querySelectorAll("*")];
  const clone = /** @type {Document} */ (doc.cloneNode(true));
  const copies = clone.querySelectorAll("*");
  copies.forEach((element, i) => element.setAttribute(NUMBER, String(i)));
  for (const ours of clone.querySelectorAll("[data-quantivo-root]")) ours.remove();
  if (clone.body) {
    unwrapMarks(clone.body);
    removeOutsideParts(clone.body);
  }
  return { live, clone };
}

// The two steps at once (copyPage, then readArticle); the content script runs them as two
// tasks, so that neither holds up the page for long.
/** @param {Document} doc @returns {Article} */
export function takeArticle(doc) {
  return readArticle(doc, copyPage(doc));
}

/** @param {Document} doc @param {PageCopy} copy @returns {Article} */
export function readArticle(doc, { live, clone }) {
  const body = clone.body;
  /** @type {Set<Element>} */
  const scope = new Set();
  const Readability = /** @type {any} */ (globalThis).Readability;
  const article = new Readability(clone, {
    serializer: (/** @type {Element} */ element) => {
      collectNumbered(element, live, scope);
      return element.innerHTML;
    },
  }).parse();
  if (article?.content) {
    const title = article.title || doc.title;
    addTitleHeading(doc, title, scope);
    return { title, content: article.content, scope, text: article.textContent ?? "" };
  }
  if (!body) return { title: doc.title, content: "", scope: null, text: "" };
  for (const numbered of body.querySelectorAll(`[${NUMBER}]`)) numbered.removeAttribute(NUMBER);
  body.removeAttribute(NUMBER);
  return { title: doc.title, content: body.innerHTML, scope: null, text: body.textContent ?? "" };
}

// Readability leaves out the heading that repeats the title, but the host reads the title
// too: a statement in it is marked in that heading.
/** @param {Document} doc @param {string} title @param {Set<Element>} scope */
function addTitleHeading(doc, title, scope) {
  const wanted = title.replace(/\s+/g, " ").trim();
  if (!wanted) return;
  for (const heading of doc.querySelectorAll("h1, h2")) {
    if (inOutsidePart(heading)) continue;
    if ((heading.textContent ?? "").replace(/\s+/g, " ").trim() === wanted) {
      scope.add(heading);
      for (const inner of heading.querySelectorAll("*")) scope.add(inner);
      return;
    }
  }
}

/**
 * Whether a text node of the live page belongs to the article: its parent element is one of
 * the article's, and it lies in no part that is not the article.
 * @param {Set<Element> | null} scope @returns {(node: Text) => boolean}
 */
export function acceptorOf(scope) {
  // Whether an element lies in a part that is not the article, remembered per element.
  /** @type {Map<Element, boolean>} */
  const outside = new Map();
  /** @param {Element | null} element @returns {boolean} */
  const isOutside = (element) => {
    if (!element) return false;
    let known = outside.get(element);
    if (known === undefined) {
      known = isOutsideArticle(element) || isOutside(element.parentElement);
      outside.set(element, known);
    }
    return known;
  };
  // The text in a mark of an earlier analysis is its parent's: an index built before those
  // marks are taken out stays true once they are (joinText).
  return (node) => {
    let parent = node.parentElement;
    while (parent?.tagName === "MARK" && parent.hasAttribute("data-quantivo-statement")) parent = parent.parentElement;
    return !!parent && (!scope || scope.has(parent)) && !isOutside(parent);
  };
}
