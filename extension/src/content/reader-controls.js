// @ts-check
// What the reader does with the marks from outside the page (popup and side panel): go to a
// statement (scroll, focus its stop, flash its marks), hide or show all marks, and dismiss a
// statement as wrongly found. Also finishes each marking: keyboard stops, the panel's element,
// the hidden state, and the statements for the tab's state in page order.
import { Dismissed, addressOf } from "./dismissed.js";
import { MARK_SELECTOR, makeStops, showMarks, statementIdsOf, stopOfStatement, unmarkStatement } from "./marks.js";
import { viewOf } from "../shared/statement-view.js";
import { summaryOf } from "../shared/statements.js";

const FLASH_MS = 1600;

// quietly(work) runs a change of the page's text that is the reader's doing, not the page's.
export function readerControls(doc, records, overlay, quietly = (work) => work()) {
  const dismissed = new Dismissed(chrome.storage.local, addressOf(doc.location));
  let shown = true;
  let statements = []; // { id, record, marked, dismissed } of the last marking
  let order = new Map(); // statement id -> place of its stop in the page
  const reducedMotion = () => doc.defaultView?.matchMedia?.("(prefers-reduced-motion: reduce)")?.matches ?? false;

  // The statements as the popup and the side panel list them: in the order of their stops in
  // the page, those without a mark after them.
  const restop = () => {
    order = new Map(makeStops(doc.body, (id) => records.get(id)).map((id, i) => [id, i]));
  };
  const summaries = () => {
    const rank = (id) => order.get(id) ?? order.size;
    return [...statements]
      .sort((a, b) => rank(a.id) - rank(b.id))
      .map(({ id, record, marked, dismissed: gone }) => ({ ...summaryOf(record, id, marked && !gone), dismissed: gone, ...viewOf(record) }));
  };

  return {
    // The reader's dismissed statements of this address, read; before the first marks.
    ready: dismissed.ready,
    isDismissed: (record) => dismissed.has(record),
    // After the marks of an analysis are in the page: their stops, the panel's element and
    // the hidden state. Changes the page; the statements for the tab's state come apart
    // (summaries), so that a long article need not do both in one task.
    settle(planned) {
      statements = planned;
      restop();
      overlay.prepare();
      showMarks(doc.body, shown);
    },
    summaries,
    finish(planned) {
      this.settle(planned);
      return summaries();
    },
    handlers: {
      reveal({ id }) {
        const stop = stopOfStatement(doc, id);
        if (!stop) return false;
        stop.scrollIntoView({ block: "center", behavior: reducedMotion() ? "auto" : "smooth" });
        if (shown) /** @type {HTMLElement} */ (stop).focus({ preventScroll: true });
        const marks = [...doc.querySelectorAll(MARK_SELECTOR)].filter((m) => statementIdsOf(m).includes(id));
        for (const mark of marks) mark.setAttribute("data-quantivo-flash", "");
        setTimeout(() => marks.forEach((mark) => mark.removeAttribute("data-quantivo-flash")), FLASH_MS);
        return true;
      },
      // { shown } sets the state; without it, only says it.
      "show-marks"({ shown: wanted }) {
        if (typeof wanted === "boolean" && wanted !== shown) {
          shown = wanted;
          if (!shown) overlay.close();
          showMarks(doc.body, shown);
        }
        return shown;
      },
      async dismiss({ id }) {
        const statement = statements.find((s) => s.id === id);
        if (!statement) return null;
        await dismissed.ready;
        await dismissed.add(statement.record);
        statement.dismissed = true;
        overlay.close();
        quietly(() => {
          unmarkStatement(doc.body, id);
          restop();
          showMarks(doc.body, shown);
        });
        return summaries();
      },
      async undismiss() {
        await dismissed.clear();
        return true;
      },
    },
  };
}
