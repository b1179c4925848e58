// The part of the extension that runs in the page. The background injects it before each
// analysis and then asks, in turn, for the article, for the marks of the host's records, and
// (from the popup) for a mark to be shown. Injected again, it keeps the first instance.
import { takeArticle } from "./article.js";
import { indexText } from "./locate.js";
import { MARK_SELECTOR, applyMarks, clearMarks, describeMarks, planMarks, statementIdsOf } from "./marks.js";
import { Overlay } from "./overlay.js";
import { summaryOf } from "../shared/statements.js";

function start() {
  const records = new Map();
  const overlay = new Overlay(document, (id) => records.get(id));
  overlay.listen();

  const reset = () => {
    overlay.remove();
    clearMarks(document.body);
    records.clear();
  };

  const handlers = {
    // The marks of an earlier analysis stay until new records arrive: should the host fail
    // this time, the reader keeps what was shown.
    extract() {
      return takeArticle(document);
    },
    mark({ records: list }) {
      reset();
      const index = indexText(document.body);
      const { statements, claims } = planMarks(index, Array.isArray(list) ? list : []);
      applyMarks(index, claims);
      for (const { id, record } of statements) records.set(id, record);
      describeMarks(document.body, (id) => records.get(id));
      return statements.map(({ id, record, marked }) => summaryOf(record, id, marked));
    },
    reveal({ id }) {
      const mark = [...document.querySelectorAll(MARK_SELECTOR)].find((m) => statementIdsOf(m).includes(id));
      if (!mark) return false;
      mark.scrollIntoView({ block: "center", behavior: "smooth" });
      mark.focus({ preventScroll: true });
      return true;
    },
  };

  chrome.runtime.onMessage.addListener((message, sender, reply) => {
    const handler = sender.id === chrome.runtime.id && handlers[message?.quantivo];
    if (!handler) return false;
    try {
      reply({ ok: true, value: handler(message) });
    } catch (error) {
      reply({ ok: false, error: String(error?.message ?? error) });
    }
    return false;
  });
}

if (!globalThis.quantivoContentStarted) {
  globalThis.quantivoContentStarted = true;
  start();
}
