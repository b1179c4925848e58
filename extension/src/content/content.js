// @ts-check
// The part of the extension that runs in the page. The background injects it before each
// analysis and then asks, in turn, for the article, for the marks of the host's records, and
// (from the popup and the side panel, reader-controls.js) for a statement to be shown,
// dismissed, or all marks hidden. Injected again, it keeps the first instance. Once a page
// has been analysed, new article text makes it ask the background for another analysis.
import { acceptorOf, copyPage, readArticle } from "./article.js";
import { indexText } from "./locate.js";
import { applyMarks, clearMarks, planMarks } from "./marks.js";
import { Overlay } from "./overlay.js";
import { readerControls } from "./reader-controls.js";
import { inOutsidePart } from "./regions.js";
import { growthWatcher, whenReadable } from "./watch.js";
import { isGermanPage } from "../shared/language.js";
import { KIND } from "../shared/message-kinds.js";

const MARKS_PER_TASK = 40;

// A new task, so that the page's own work (input, painting) can run before the next step.
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

function start() {
  /** @type {Map<string, any>} */
  const records = new Map();
  const overlay = new Overlay(document, (id) => records.get(id));
  overlay.listen();
  // This document, as the background knows it: a mark request for another is refused.
  const token = crypto.randomUUID();
  /** @type {Set<Element> | null} */
  let scope = null;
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
    // this time, the reader keeps what was shown.
    async [KIND.extract]() {
      const copy = copyPage(document);
      await nextTask();
      const article = readArticle(document, copy);
      scope = article.scope;
      // Analysed once, by click or automatically: article text that arrives later is too.
      growth.start();
      const german = isGermanPage(document.documentElement.lang, article.text);
      return { title: article.title, content: article.content, german, token };
    },
    // In steps, each its own task, so that the page stays responsive on a long article; the
    // marks go in from the end of the page backwards, a few dozen at a time.
    async [KIND.mark]({ records: list, token: wanted }) {
      if (wanted !== token) throw new Error("the page is another document now");
      await controls.ready;
      growth.pause(reset);
      await nextTask();
      const index = indexText(document.body, acceptorOf(scope));
      await nextTask();
      const { statements, claims } = planMarks(index, Array.isArray(list) ? list : [], controls.isDismissed);
      const backwards = [...claims].sort((a, b) => b.start - a.start);
      for (let i = 0; i < backwards.length; i += MARKS_PER_TASK) {
        await nextTask();
        growth.pause(() => {
          try {
            applyMarks(index, backwards.slice(i, i + MARKS_PER_TASK));
          } catch {
            // The page changed these words meanwhile; its growth brings another analysis.
          }
        });
      }
      for (const { id, record } of statements) records.set(id, record);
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
