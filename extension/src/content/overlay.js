// @ts-check
// The panel that shows a statement's graphic: one element per page, carrying data-quantivo-root
// and the id every stop's aria-controls names, whose open shadow root keeps the page's style
// sheets out. Inherited properties do cross a shadow boundary, so the host element resets
// them; styles are set through the CSSOM, which a page's content security policy does not
// restrict.
//
// It opens on a click, Enter or Space on a mark, and closes on its close button, Escape (focus
// goes back to the mark), a click elsewhere, or focus leaving both mark and panel. A pointer
// resting on a mark previews the panel after a short delay; crossing the text shows nothing.
// Tab from an open mark goes into the panel, and out of it to the mark again (Shift+Tab) or on
// to the next mark (Tab).
import { drawGraphic } from "./graphic.js";
import { MARK_SELECTOR, PANEL_ID, STOP_SELECTOR, statementsOpenedBy, stopOfStatement } from "./marks.js";
import { paletteFor } from "./palette.js";
import { titleOf } from "../shared/statements.js";

const GAP = 8;
export const PREVIEW_DELAY_MS = 600;
const HIDE_DELAY_MS = 250;

function setStyles(node, styles) {
  for (const [property, value] of Object.entries(styles)) node.style.setProperty(property, value, "important");
}

export class Overlay {
  // recordOf: statement id -> record. trusted(event): whether an event came from the reader
  // (a page can dispatch events of its own; only the browser's own open the panel).
  constructor(doc, recordOf, { trusted = (event) => event.isTrusted } = {}) {
    this.doc = doc;
    this.recordOf = recordOf;
    this.trusted = trusted;
    this.host = null;
    this.anchor = null; // the mark the panel is shown for
    this.owner = null; // the stop focus goes back to
    this.pinned = false; // opened (not only previewed)
    this.hideTimer = null;
    this.previewTimer = null;
  }

  ensureHost() {
    if (this.host?.isConnected) return this.host;
    const doc = this.doc;
    const host = doc.createElement("div");
    host.id = PANEL_ID;
    host.setAttribute("data-quantivo-root", "");
    // `all` without !important: a reader's own style sheet may still widen letter and word
    // spacing in the panel (WCAG 1.4.12); where it sits and whether it shows are ours.
    host.style.setProperty("all", "initial");
    setStyles(host, { position: "absolute", "z-index": "2147483647", display: "none", top: "0", left: "0" });
    const shadow = host.attachShadow({ mode: "open" });
    const panel = doc.createElement("div");
    panel.setAttribute("role", "dialog");
    const close = doc.createElement("button");
    close.type = "button";
    close.textContent = "× Schließen";
    close.setAttribute("aria-label", "Grafik schließen");
    close.setAttribute("data-quantivo-close", "");
    close.addEventListener("click", (event) => this.trusted(event) && this.close({ returnFocus: true }));
    const graphics = doc.createElement("div");
    panel.append(close, graphics);
    shadow.append(panel);
    host.addEventListener("mouseenter", () => this.cancelHide());
    host.addEventListener("mouseleave", () => !this.pinned && this.hideSoon());
    doc.documentElement.append(host);
    this.host = host;
    return host;
  }

  get shown() {
    return this.anchor !== null;
  }

  closeButton() {
    return this.host?.shadowRoot?.querySelector("[data-quantivo-close]") ?? null;
  }

  // Shows the graphics of the statements `mark` opens, below or above it; `pin` opens it for
  // good (aria-expanded on the stops), else it is a preview.
  show(mark, { pin }) {
    this.cancelHide();
    this.cancelPreview();
    const ids = statementsOpenedBy(mark);
    const records = ids.map((id) => this.recordOf(id)).filter(Boolean);
    if (records.length === 0) return;
    const host = this.ensureHost();
    const panel = /** @type {HTMLElement} */ (host.shadowRoot.firstElementChild);
    const [close, graphics] = /** @type {HTMLElement[]} */ ([...panel.children]);
    const palette = paletteFor(this.doc.defaultView);
    setStyles(panel, {
      background: palette.background, color: palette.text, border: `1px solid ${palette.border}`,
      "border-radius": "8px", "box-shadow": "0 4px 18px rgba(0,0,0,.25)", padding: "4px",
      display: "flex", "flex-direction": "column", gap: "4px", "max-height": "80vh", overflow: "auto",
    });
    setStyles(close, {
      "align-self": "flex-end", font: "14px system-ui, sans-serif", color: palette.text, background: palette.background,
      border: `1px solid ${palette.muted}`, "border-radius": "4px", padding: "6px 10px", "min-height": "24px", cursor: "pointer",
    });
    panel.setAttribute("aria-label", `Grafik: ${records.map(titleOf).join(", ")}`);
    graphics.replaceChildren(...records.map((record) => drawGraphic(this.doc, record, palette)));
    host.setAttribute("data-quantivo-for", ids.join(" "));
    setStyles(host, { display: "block" });
    this.setExpanded(false);
    this.anchor = mark;
    this.owner = mark.matches(STOP_SELECTOR) ? mark : stopOfStatement(this.doc, ids[0]) ?? mark;
    this.pinned = pin;
    this.setExpanded(pin);
    this.place(mark);
  }

  setExpanded(value) {
    if (!this.anchor) return;
    for (const id of statementsOpenedBy(this.anchor)) {
      stopOfStatement(this.doc, id)?.setAttribute("aria-expanded", String(value));
    }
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

  close({ returnFocus = false } = {}) {
    this.cancelHide();
    this.cancelPreview();
    const owner = this.owner;
    this.setExpanded(false);
    if (this.host) setStyles(this.host, { display: "none" });
    this.anchor = null;
    this.owner = null;
    this.pinned = false;
    if (returnFocus) owner?.focus();
  }

  // Kept for callers of the first version: closing without moving focus.
  hide() {
    this.close();
  }

  hideSoon() {
    this.cancelHide();
    this.hideTimer = setTimeout(() => this.close(), HIDE_DELAY_MS);
  }

  cancelHide() {
    clearTimeout(this.hideTimer);
    this.hideTimer = null;
  }

  previewSoon(mark) {
    this.cancelPreview();
    this.previewTimer = setTimeout(() => this.show(mark, { pin: false }), PREVIEW_DELAY_MS);
  }

  cancelPreview() {
    clearTimeout(this.previewTimer);
    this.previewTimer = null;
  }

  toggle(mark) {
    if (this.pinned && this.anchor === mark) this.close();
    else this.show(mark, { pin: true });
  }

  // The stop after the owner in the page, for Tab out of the panel.
  nextStop() {
    const stops = [...this.doc.querySelectorAll(STOP_SELECTOR)];
    return stops[stops.indexOf(this.owner) + 1] ?? null;
  }

  listen() {
    const markOf = (event) => /** @type {Element | null} */ (event.target)?.closest?.(MARK_SELECTOR) ?? null;
    const inPanel = (node) => Boolean(node) && node === this.host;
    const listeners = {
      click: (event) => {
        if (!this.trusted(event)) return;
        const mark = markOf(event);
        if (mark) this.toggle(mark);
        else if (this.pinned && !inPanel(event.target)) this.close();
      },
      keydown: (event) => {
        if (!this.trusted(event)) return;
        const stop = /** @type {Element | null} */ (event.target)?.closest?.(STOP_SELECTOR);
        if (stop && (event.key === "Enter" || event.key === " ")) {
          event.preventDefault(); // Space would scroll the page
          this.toggle(stop);
        } else if (event.key === "Escape" && this.shown) {
          this.close({ returnFocus: this.pinned || inPanel(event.target) });
        } else if (event.key === "Tab" && this.pinned && stop === this.owner && !event.shiftKey) {
          event.preventDefault();
          this.closeButton()?.focus();
        } else if (event.key === "Tab" && this.pinned && inPanel(event.target)) {
          event.preventDefault();
          if (event.shiftKey) {
            this.owner?.focus();
          } else {
            const next = this.nextStop() ?? this.owner;
            this.close();
            next?.focus();
          }
        }
      },
      // Focus leaving both the open mark and the panel closes it.
      focusout: (event) => {
        if (!this.pinned) return;
        const to = event.relatedTarget;
        if (to && (to === this.owner || to === this.anchor || inPanel(to))) return;
        if (event.target === this.owner || inPanel(event.target)) this.close();
      },
      mouseover: (event) => {
        const mark = markOf(event);
        if (!mark || !this.trusted(event)) return;
        if (this.shown && this.anchor === mark) this.cancelHide();
        else if (!this.pinned) this.previewSoon(mark);
      },
      mouseout: (event) => {
        if (!markOf(event)) return;
        this.cancelPreview();
        if (this.shown && !this.pinned) this.hideSoon();
      },
    };
    for (const [type, listener] of Object.entries(listeners)) this.doc.addEventListener(type, listener, true);
    return () => {
      for (const [type, listener] of Object.entries(listeners)) this.doc.removeEventListener(type, listener, true);
    };
  }

  // The panel's element exists from the marks on, hidden, so that every stop's aria-controls
  // names an element of the page.
  prepare() {
    this.ensureHost();
  }

  remove() {
    this.close();
    this.host?.remove();
    this.host = null;
  }
}
