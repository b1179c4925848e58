// @ts-check
// Pages whose text arrives late or grows (single-page sites, live blogs, "mehr laden"). Two
// watchers over the live page, both quiet about the extension's own marks and panel and about
// the parts that are not the article (a ticker changes all the time):
// - growth(): once a tab has been analysed, new article text calls back, debounced, so that
//   it is analysed too within 2 s;
// - whenReadable(): the automatic analysis waits until the page looks like an article.
import { inOutsidePart } from "./regions.js";

export const QUIET_MS = 300; // the page has stopped changing for this long
export const MAX_WAIT_MS = 900; // or it has kept changing for this long

/** @param {Node} node */
function isOurs(node) {
  const element = node.nodeType === 1 ? /** @type {Element} */ (node) : node.parentElement;
  return !!element?.closest("[data-quantivo-root], mark[data-quantivo-statement]");
}

// Less new text than this in one batch of changes (a clock, "vor 3 Minuten", a counter) is
// not worth another analysis.
export const MIN_NEW_CHARACTERS = 20;

const nonSpace = (/** @type {string | null | undefined} */ text) => (text ?? "").replace(/\s+/g, "").length;

/** How many characters a reader would read a mutation brought. @param {MutationRecord} change */
export function textAdded(change) {
  if (isOurs(change.target) || inOutsidePart(change.target)) return 0;
  if (change.type === "characterData") return nonSpace(change.target.nodeValue);
  let count = 0;
  for (const node of change.addedNodes) {
    if (node.nodeType !== 1 && node.nodeType !== 3) continue;
    if (isOurs(node) || (node.nodeType === 1 && /^(SCRIPT|STYLE|TEMPLATE|NOSCRIPT)$/.test(/** @type {Element} */ (node).tagName))) continue;
    count += nonSpace(node.textContent);
  }
  return count;
}

/** @param {MutationRecord[]} changes */
export function addsText(changes) {
  let count = 0;
  for (const change of changes) if ((count += textAdded(change)) >= MIN_NEW_CHARACTERS) return true;
  return false;
}

/**
 * Calls `then()` once the page has changed and then been quiet for QUIET_MS, or MAX_WAIT_MS
 * after the first change at the latest.
 * @param {Window} view @param {() => void} then
 */
function debounced(view, then) {
  /** @type {number | undefined} */ let quiet;
  /** @type {number | undefined} */ let deadline;
  const fire = () => {
    view.clearTimeout(quiet);
    view.clearTimeout(deadline);
    quiet = deadline = undefined;
    then();
  };
  return {
    poke() {
      view.clearTimeout(quiet);
      quiet = view.setTimeout(fire, QUIET_MS);
      deadline ??= view.setTimeout(fire, MAX_WAIT_MS);
    },
    cancel() {
      view.clearTimeout(quiet);
      view.clearTimeout(deadline);
      quiet = deadline = undefined;
    },
  };
}

/**
 * Watches the page for new article text. pause(work) runs the extension's own changes unseen,
 * so that marking never counts as growth.
 * @param {Document} doc @param {() => void} onGrowth
 */
export function growthWatcher(doc, onGrowth) {
  const view = /** @type {Window} */ (doc.defaultView);
  const timer = debounced(view, onGrowth);
  const observer = new (/** @type {any} */ (view).MutationObserver)((changes) => {
    if (addsText(changes)) timer.poke();
  });
  const options = { childList: true, subtree: true, characterData: true };
  let on = false;
  return {
    start() {
      if (!on && doc.body) observer.observe(doc.body, options);
      on = true;
    },
    stop() {
      observer.disconnect();
      timer.cancel();
      on = false;
    },
    // The page's changes so far count; those `work` makes are taken and dropped (nothing
    // else runs while it does).
    /** @template T @param {() => T} work @returns {T} */
    pause(work) {
      if (on && addsText(observer.takeRecords())) timer.poke();
      try {
        return work();
      } finally {
        if (on) observer.takeRecords();
      }
    },
  };
}

/**
 * Calls `then()` once `readable()` holds: at once, or after a change of the page that makes it
 * so, or after `giveUpMs` whatever the page looks like. Returns a function that stops waiting.
 * @param {Document} doc @param {() => boolean} readable @param {() => void} then
 */
export function whenReadable(doc, readable, then, giveUpMs = 30000) {
  const view = /** @type {Window} */ (doc.defaultView);
  if (readable()) {
    then();
    return () => {};
  }
  const stop = () => {
    observer.disconnect();
    timer.cancel();
    view.clearTimeout(giveUp);
  };
  const timer = debounced(view, () => {
    if (!readable()) return;
    stop();
    then();
  });
  const observer = new (/** @type {any} */ (view).MutationObserver)((changes) => {
    if (addsText(changes)) timer.poke();
  });
  observer.observe(doc.documentElement, { childList: true, subtree: true, characterData: true });
  const giveUp = view.setTimeout(() => {
    stop();
    then();
  }, giveUpMs);
  return stop;
}
