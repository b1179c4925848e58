// The part of the extension that runs in the page. The background injects it before each
// analysis and then asks, in turn, for the article, for the marks of the host's records, and
// (from the popup and the side panel, reader-controls.js) for a statement to be shown,
// dismissed, or all marks hidden. Injected again, it keeps the first instance.
import { takeArticle } from "./article.js";
import { indexText } from "./locate.js";
import { applyMarks, clearMarks, planMarks } from "./marks.js";
import { Overlay } from "./overlay.js";
import { readerControls } from "./reader-controls.js";

function start() {
  const records = new Map();
  const overlay = new Overlay(document, (id) => records.get(id));
  overlay.listen();
  const controls = readerControls(document, records, overlay);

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
      const { statements, claims } = planMarks(index, Array.isArray(list) ? list : [], controls.isDismissed);
      applyMarks(index, claims);
      for (const { id, record } of statements) records.set(id, record);
      return controls.finish(statements);
    },
    ...controls.handlers,
  };

  chrome.runtime.onMessage.addListener((message, sender, reply) => {
    const handler = sender.id === chrome.runtime.id && handlers[message?.quantivo];
    if (!handler) return false;
    // A handler may answer later (the reader's choices are kept in the extension's storage).
    Promise.resolve()
      .then(() => handler(message))
      .then(
        (value) => reply({ ok: true, value }),
        (error) => reply({ ok: false, error: String(error?.message ?? error) }),
      );
    return true;
  });
}

if (!globalThis.quantivoContentStarted) {
  globalThis.quantivoContentStarted = true;
  start();
}
