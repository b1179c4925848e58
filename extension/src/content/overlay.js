// @ts-check
// The panel that shows a mark's graphics: one element per page, carrying data-quantivo-root,
// whose open shadow root keeps the page's style sheets out. Inherited properties do cross a
// shadow boundary, so the host element resets them; styles are set through the CSSOM, which a
// page's content security policy does not restrict.
import { drawGraphic } from "./graphic.js";
import { MARK_SELECTOR, isOwnMark, statementIdsOf } from "./marks.js";
import { paletteFor } from "./palette.js";

const GAP = 8;

function setStyles(node, styles) {
  for (const [property, value] of Object.entries(styles)) node.style.setProperty(property, value, "important");
}

export class Overlay {
  constructor(doc, recordOf) {
    this.doc = doc;
    this.recordOf = recordOf; // statement id -> record
    this.host = null;
    this.shownFor = null;
    this.hideTimer = null;
  }

  ensureHost() {
    if (this.host?.isConnected) return this.host;
    const host = this.doc.createElement("div");
    host.setAttribute("data-quantivo-root", "");
    setStyles(host, { all: "initial", position: "absolute", "z-index": "2147483647", display: "none", top: "0", left: "0" });
    const shadow = host.attachShadow({ mode: "open" });
    const panel = this.doc.createElement("div");
    panel.setAttribute("role", "group");
    panel.setAttribute("aria-label", "quantivo-Grafik");
    shadow.append(panel);
    host.addEventListener("mouseenter", () => this.cancelHide());
    host.addEventListener("mouseleave", () => this.hideSoon());
    this.doc.documentElement.append(host);
    this.host = host;
    return host;
  }

  show(mark) {
    this.cancelHide();
    const ids = statementIdsOf(mark);
    const records = ids.map((id) => this.recordOf(id)).filter(Boolean);
    if (records.length === 0) return;
    const host = this.ensureHost();
    const panel = host.shadowRoot.firstElementChild;
    const palette = paletteFor(this.doc.defaultView);
    setStyles(panel, {
      background: palette.background, color: palette.text, border: `1px solid ${palette.border}`,
      "border-radius": "8px", "box-shadow": "0 4px 18px rgba(0,0,0,.25)", padding: "4px",
      display: "flex", "flex-direction": "column", gap: "4px", "max-height": "80vh", overflow: "auto",
    });
    panel.replaceChildren(...records.map((record) => drawGraphic(this.doc, record, palette)));
    host.setAttribute("data-quantivo-for", ids.join(" "));
    setStyles(host, { display: "block" });
    if (this.shownFor !== mark) this.shownFor?.setAttribute("aria-expanded", "false");
    this.shownFor = mark;
    mark.setAttribute("aria-expanded", "true");
    this.place(mark);
  }

  // Below the marked line, or above it when there is no room below: never over the text the
  // graphic explains.
  place(mark) {
    const view = this.doc.defaultView;
    const rect = mark.getBoundingClientRect();
    const box = this.host.getBoundingClientRect();
    const width = box.width || 350;
    const height = box.height || 0;
    const left = Math.max(GAP, Math.min(rect.left, view.innerWidth - width - GAP));
    const fitsBelow = rect.bottom + GAP + height <= view.innerHeight;
    const fitsAbove = rect.top - GAP - height >= 0;
    const top = fitsBelow || !fitsAbove ? rect.bottom + GAP : rect.top - GAP - height;
    setStyles(this.host, { left: `${left + view.scrollX}px`, top: `${top + view.scrollY}px` });
  }

  hide() {
    this.cancelHide();
    if (this.host) setStyles(this.host, { display: "none" });
    this.shownFor?.setAttribute("aria-expanded", "false");
    this.shownFor = null;
  }

  hideSoon() {
    this.cancelHide();
    this.hideTimer = setTimeout(() => this.hide(), 250);
  }

  cancelHide() {
    clearTimeout(this.hideTimer);
    this.hideTimer = null;
  }

  // Focus, hover and click on a mark show its graphic; leaving it or Escape hides it.
  listen() {
    // Only the reader's own actions on marks the extension made: a page's synthetic events
    // and forged marks open nothing.
    const markOf = (event) => {
      const mark = event.isTrusted ? event.target?.closest?.(MARK_SELECTOR) : null;
      return mark && isOwnMark(mark) ? mark : null;
    };
    const listeners = {
      focusin: (event) => markOf(event) && this.show(markOf(event)),
      focusout: (event) => markOf(event) && this.hideSoon(),
      mouseover: (event) => markOf(event) && this.show(markOf(event)),
      mouseout: (event) => markOf(event) && this.hideSoon(),
      click: (event) => markOf(event) && this.show(markOf(event)),
      keydown: (event) => event.key === "Escape" && this.shownFor && this.hide(),
    };
    for (const [type, listener] of Object.entries(listeners)) this.doc.addEventListener(type, listener, true);
    return () => {
      for (const [type, listener] of Object.entries(listeners)) this.doc.removeEventListener(type, listener, true);
    };
  }

  remove() {
    this.hide();
    this.host?.remove();
    this.host = null;
  }
}
