// @ts-check
// The side panel (Chromium) or sidebar (Firefox): every statement of the page in the active
// tab, in page order, with its signed change, a short graphic and the words around the
// amount. A click brings the reader to the mark; a switch hides or shows the marks; "falsch
// erkannt" hides one statement on this page (kept in the extension's local storage, per
// address). It reads the tab's state that the background keeps; `?tab=ID` shows another tab
// (for tests).
import { readTabState, writeTabState } from "../background/tab-state.js";
import { DIRECTION_WORDS } from "../shared/statements.js";

const $ = (id) => /** @type {HTMLElement} */ (document.getElementById(id));
const SVG = "http://www.w3.org/2000/svg";
const fixedTab = Number(new URLSearchParams(globalThis.location?.search ?? "").get("tab"));
let tabId = Number.isInteger(fixedTab) && fixedTab > 0 ? fixedTab : null;

// Colours are custom properties of the page's scheme; they go into `style`, since
// presentation attributes do not take var().
function svgElement(name, attributes) {
  const node = document.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) {
    if ((key === "fill" || key === "stroke") && String(value).startsWith("var(")) node.style.setProperty(key, String(value));
    else node.setAttribute(key, String(value));
  }
  return node;
}

// The short graphic: two bars from zero on one scale (vorher grey, nachher in the accent) with
// the difference in the colour of the direction (filled when added, outlined when gone); an
// arrow where the levels are not both known.
export function miniGraphic(statement) {
  const svg = svgElement("svg", { width: 56, height: 30, viewBox: "0 0 56 30", "aria-hidden": "true", class: "mini" });
  const start = statement.start?.value;
  const goal = statement.goal?.value;
  const colour = `var(--${statement.direction ?? "neutral"})`;
  if (typeof start === "number" && typeof goal === "number" && start >= 0 && goal >= 0 && Math.max(start, goal) > 0) {
    const scale = 52 / Math.max(start, goal);
    const low = Math.min(start, goal) * scale;
    const high = Math.max(start, goal) * scale;
    svg.append(svgElement("rect", { x: 2, y: 4, width: Math.max(1, start * scale), height: 9, fill: "var(--start)" }));
    svg.append(svgElement("rect", { x: 2, y: 17, width: Math.max(1, goal * scale), height: 9, fill: "var(--goal)" }));
    if (high - low >= 0.5) {
      svg.append(goal >= start
        ? svgElement("rect", { x: 2 + low, y: 17, width: high - low, height: 9, fill: colour })
        : svgElement("rect", { x: 2 + low + 0.5, y: 17.5, width: Math.max(0.5, high - low - 1), height: 8, fill: "none", stroke: colour }));
    }
    svg.append(svgElement("line", { x1: 2, x2: 2, y1: 2, y2: 28, stroke: "var(--text)" }));
    svg.setAttribute("data-quantivo-mini", "bars");
  } else {
    const shape = { up: "M28 2l14 14h-8v12h-12v-12h-8z", down: "M28 28l14 -14h-8v-12h-12v12h-8z" }[statement.direction] ?? "M12 12h32v6h-32z";
    svg.append(svgElement("path", { d: shape, fill: colour }));
    svg.setAttribute("data-quantivo-mini", "arrow");
  }
  return svg;
}

function span(className, text) {
  const node = document.createElement("span");
  node.className = className;
  node.textContent = text;
  return node;
}

// What the tab's content script answers; null when there is none (no analysis yet).
async function askPage(message) {
  if (tabId === null) return null;
  try {
    const reply = await chrome.tabs.sendMessage(tabId, message);
    return reply?.ok ? reply.value : null;
  } catch {
    return null;
  }
}

function statementItem(statement) {
  const item = document.createElement("li");
  item.dataset.quantivoStatement = statement.id;
  const go = document.createElement("button");
  go.type = "button";
  go.className = "go";
  go.disabled = !statement.marked;
  const context = document.createElement("span");
  context.className = "context";
  const { before = "", amount = "", after = "" } = statement.context ?? {};
  const strong = document.createElement("strong");
  strong.textContent = amount;
  context.append(before, strong, after);
  go.append(miniGraphic(statement), span(`amount ${statement.direction}`, statement.amount || DIRECTION_WORDS[statement.direction]), span("title", statement.title), context);
  if (!statement.marked) go.append(span("note", "im Text nicht gefunden"));
  go.addEventListener("click", () => askPage({ quantivo: "reveal", id: statement.id }));
  const dismiss = document.createElement("button");
  dismiss.type = "button";
  dismiss.className = "dismiss";
  dismiss.textContent = "falsch erkannt";
  dismiss.setAttribute("aria-label", `${statement.title}: falsch erkannt, auf dieser Seite ausblenden`);
  dismiss.hidden = !statement.marked;
  dismiss.addEventListener("click", async () => {
    const statements = await askPage({ quantivo: "dismiss", id: statement.id });
    if (!statements || tabId === null) return;
    const state = await readTabState(tabId);
    if (state) await writeTabState(tabId, { ...state, statements });
  });
  item.append(go, dismiss);
  return item;
}

const plural = (count, one, many) => `${count} ${count === 1 ? one : many}`;

// "12 Anstiege, 4 Rückgänge" (and those without a direction, when there are any).
export function summaryText(statements) {
  const count = (direction) => statements.filter((s) => s.direction === direction).length;
  const parts = [plural(count("up"), "Anstieg", "Anstiege"), plural(count("down"), "Rückgang", "Rückgänge")];
  if (count(null) > 0) parts.push(`${count(null)} ohne Richtung`);
  return parts.join(", ");
}

async function show(state) {
  const list = (state?.statements ?? []).filter((s) => !s.dismissed);
  const gone = (state?.statements ?? []).filter((s) => s.dismissed);
  const summary = $("summary");
  summary.dataset.state = state?.status ?? "none";
  if (!state) summary.textContent = "Diese Seite ist noch nicht analysiert.";
  else if (state.status === "working") summary.textContent = "Der Artikel wird analysiert …";
  else if (list.length === 0) summary.textContent = state.status === "error" ? state.text : "Keine Aussagen über Veränderungen.";
  else summary.textContent = summaryText(list);
  $("start").hidden = Boolean(state) && state.status !== "error";
  $("statements").replaceChildren(...list.map(statementItem));
  $("dismissed").hidden = gone.length === 0;
  /** @type {HTMLElement} */ ($("dismissed").firstElementChild).textContent =
    `${plural(gone.length, "Aussage", "Aussagen")} als falsch erkannt ausgeblendet.`;
  const shown = await askPage({ quantivo: "show-marks" });
  const toggle = /** @type {HTMLInputElement} */ ($("marks"));
  toggle.disabled = typeof shown !== "boolean";
  toggle.checked = shown !== false;
}

async function follow() {
  if (tabId === null || !fixedTab) {
    const [tab] = await chrome.tabs.query({ active: true, currentWindow: true });
    tabId = tab?.id ?? null;
  }
  await show(tabId === null ? null : await readTabState(tabId));
}

function main() {
  chrome.storage.onChanged.addListener((changes, area) => {
    if (area === "session" && tabId !== null && changes[`tab:${tabId}`]) show(changes[`tab:${tabId}`].newValue);
  });
  if (!fixedTab) {
    chrome.tabs.onActivated.addListener(follow);
    chrome.tabs.onUpdated.addListener((id, change) => id === tabId && change.status === "complete" && follow());
  }
  $("marks").addEventListener("change", (event) => {
    askPage({ quantivo: "show-marks", shown: /** @type {HTMLInputElement} */ (event.target).checked });
  });
  $("analyze").addEventListener("click", () => chrome.runtime.sendMessage({ quantivo: "analyze", tabId }));
  $("undismiss").addEventListener("click", async () => {
    await askPage({ quantivo: "undismiss" });
    await chrome.runtime.sendMessage({ quantivo: "analyze", tabId });
  });
  follow();
}

if (globalThis.chrome?.storage) main();
