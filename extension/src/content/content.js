// @ts-check
// The part of the extension that runs in the page. The background injects it before each
// analysis and then asks, in turn, for the article, for the marks of the host's records, and
// (from the popup and the side panel, reader-controls.js) for a statement to be shown,
// dismissed, or all marks hidden. Injected again, it keeps the first instance. Once a page
// has been analysed, new article text makes it ask the background for another analysis.
//
// A reader waits for the host's answer; the page's own work is arranged around that wait:
// the article goes to the host first, the index of the page's text is built while the host
// reads it, and once the records are there the marks go in, those in view first, in slices
// short enough that the page answers input and paints between them.
import { acceptorOf, copyPage, readArticle } from "./article.js";
import { domPieces, indexInSteps, indexText } from "./locate.js";
import { applyStep, clearMarks, markingSteps, planMarks, replaceMarks } from "./marks.js";
import { Overlay } from "./overlay.js";
import { preparedIndex } from "./prepared-index.js";
import { readerControls } from "./reader-controls.js";
import { inOutsidePart } from "./regions.js";
import { SLICE_MS, nextTask } from "./slices.js";
import { growthWatcher, whenReadable } from "./watch.js";
import { changeOf } from "../shared/change.js";
import { isGermanPage } from "../shared/language.js";
import { KIND } from "../shared/message-kinds.js";

// The claims whose text the reader sees now, found before the page changes (the page's
// layout is then still up to date).
/** @param {import("./locate.js").TextIndex} index @param {any[]} claims */
function inView(index, claims) {
  const height = window.innerHeight;
  /** @type {Map<Element, boolean>} */
  const known = new Map();
  const shown = (/** @type {Element} */ element) => {
    let seen = known.get(element);
    if (seen === undefined) {
      const box = element.getBoundingClientRect();
      seen = box.bottom > 0 && box.top < height;
      known.set(element, seen);
    }
    return seen;
  };
  return new Set(claims.filter((claim) => {
    const parent = domPieces(index, claim)[0]?.node.parentElement;
    return !!parent && shown(parent);
  }));
}

function start() {
  /** @type {Map<string, any>} */
  const records = new Map();
  const overlay = new Overlay(document, (id) => records.get(id));
  overlay.listen();
  // This document, as the background knows it: a mark request for another is refused.
  const token = crypto.randomUUID();
  /** @type {Set<Element> | null} */
  let scope = null;
  /** @type {ReturnType<typeof preparedIndex> | null} */
  let prepared = null;
  let readings = 0; // the article taken so far; the index is prepared for the last only
  const send = (/** @type {object} */ message) => chrome.runtime.sendMessage(message).catch(() => {});
  const growth = growthWatcher(document, () => send({ quantivo: KIND.grown, token }));
  const controls = readerControls(document, records, overlay, growth.pause);
  let stopWaiting = () => {};

  const reset = () => {
    overlay.remove();
    clearMarks(document.body);
    records.clear();
  };

  /** @type {Record<string, (message: any) => unknown>} */
  const handlers = {
    // The marks of an earlier analysis stay until new records arrive: should the host fail
    // this time, the reader keeps what was shown. The index is built right after the answer
    // has gone (it takes in the text of those marks as if they were not there).
    async [KIND.extract]() {
      const reading = ++readings;
      prepared?.drop();
      prepared = null;
      const copy = copyPage(document);
      await nextTask();
      const article = readArticle(document, copy);
      scope = article.scope;
      // Analysed once, by click or automatically: article text that arrives later is too.
      growth.start();
      const german = isGermanPage(document.documentElement.lang, article.text);
      if (german && article.content.trim()) {
        const within = article.scope;
        setTimeout(() => {
          if (reading === readings && document.body) prepared = preparedIndex(document.body, indexInSteps(document.body, acceptorOf(within)));
        }, 0);
      }
      return { title: article.title, content: article.content, german, token };
    },
    async [KIND.mark]({ records: list, token: wanted }) {
      if (wanted !== token) throw new Error("the page is another document now");
      await controls.ready;
      const waiting = prepared;
      prepared = null;
      readings += 1;
      let index = (await waiting?.take()) ?? null;
      const rebuilt = !index;
      if (rebuilt) {
        growth.pause(reset);
        await nextTask();
        index = indexText(document.body, acceptorOf(scope));
      }
      // The records arrived in this task; they are planned in the next.
      await nextTask();
      const { statements, claims } = planMarks(index, Array.isArray(list) ? list : [], controls.isDismissed);
      const visible = inView(index, claims);
      await nextTask();
      // Then, in one task, the old marks out (those that fit new claims stay) and the first
      // new ones in: no moment without marks.
      const fresh = rebuilt
        ? claims
        : growth.pause(() => {
          overlay.remove();
          records.clear();
          return replaceMarks(document.body, index, claims);
        });
      const steps = markingSteps(index, fresh, (claim) => visible.has(claim));
      for (let next = 0; next < steps.length; ) {
        if (next > 0) await nextTask();
        const until = performance.now() + SLICE_MS;
        growth.pause(() => {
          do {
            try {
              applyStep(steps[next]);
            } catch {
              // The page changed these words meanwhile; its growth brings another analysis.
            }
            next += 1;
          } while (next < steps.length && performance.now() < until);
        });
      }
      for (const { id, record } of statements) records.set(id, record);
      // The change of each statement, worked out a slice at a time before the stops are
      // named with it (a thousand of them take a while).
      for (let next = 0; next < statements.length; ) {
        await nextTask();
        const until = performance.now() + SLICE_MS;
        do changeOf(statements[next++].record);
        while (next < statements.length && performance.now() < until);
      }
      await nextTask();
      growth.pause(() => controls.settle(statements));
      await nextTask();
      return controls.summaries();
    },
    // Whether the page looks like an article now; if not, it says so once it does.
    [KIND.awaitArticle]() {
      let answered = false;
      let readableNow = false;
      stopWaiting();
      stopWaiting = whenReadable(document, looksLikeArticle, () => {
        if (answered) send({ quantivo: KIND.readable, token });
        else readableNow = true;
      });
      answered = true;
      return readableNow;
    },
    ...controls.handlers,
  };

  chrome.runtime.onMessage.addListener((message, sender, reply) => {
    const handler = sender.id === chrome.runtime.id && handlers[message?.quantivo];
    if (!handler) return false;
    // A handler may answer later (a long article's marks go in over several tasks).
    Promise.resolve()
      .then(() => handler(message))
      .then(
        (value) => reply({ ok: true, value }),
        (error) => reply({ ok: false, error: String(error?.message ?? error) }),
      );
    return true;
  });
}

// Readability's own test (injected with it), or, where it is missing, some paragraphs of text.
// Text in comments, asides and tickers does not count: a page whose comments have loaded but
// whose article has not is no article yet.
function looksLikeArticle() {
  const test = /** @type {any} */ (globalThis).isProbablyReaderable;
  const visible = (/** @type {HTMLElement} */ node) =>
    node.style?.display !== "none" && !node.hasAttribute("hidden") && !inOutsidePart(node);
  if (typeof test === "function") return test(document, { visibilityChecker: visible });
  return (document.body?.innerText ?? "").length > 500;
}

if (!(/** @type {any} */ (globalThis).quantivoContentStarted)) {
  /** @type {any} */ (globalThis).quantivoContentStarted = true;
  start();
}
