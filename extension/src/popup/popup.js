// The popup: the statements of the page in the active tab (title, changes text, direction),
// or what went wrong. Opening it starts an analysis unless the page has one already; a click
// on a statement scrolls the page to its mark. `?tab=ID` shows another tab (for tests).
import { DIRECTION_ARROWS, DIRECTION_WORDS } from "../shared/statements.js";

const $ = (id) => document.getElementById(id);

async function targetTab() {
  const given = Number(new URLSearchParams(location.search).get("tab"));
  if (Number.isInteger(given) && given > 0) return chrome.tabs.get(given);
  const [tab] = await chrome.tabs.query({ active: true, currentWindow: true });
  return tab;
}

function ask(message) {
  return chrome.runtime.sendMessage(message);
}

function statementItem(tabId, statement) {
  const item = document.createElement("li");
  const button = document.createElement("button");
  button.type = "button";
  button.disabled = !statement.marked;
  const arrow = document.createElement("span");
  arrow.className = `arrow ${statement.direction}`;
  arrow.textContent = DIRECTION_ARROWS[statement.direction];
  arrow.title = DIRECTION_WORDS[statement.direction];
  const title = document.createElement("span");
  title.className = "title";
  title.textContent = statement.title;
  const changes = document.createElement("span");
  changes.className = "changes";
  const why = statement.dismissed ? "als falsch erkannt ausgeblendet" : "im Text nicht gefunden";
  changes.textContent = statement.marked ? statement.changesText : `${statement.changesText} (${why})`;
  button.setAttribute("aria-label", `${statement.title}: ${statement.changesText}, ${DIRECTION_WORDS[statement.direction]}`);
  button.append(arrow, title, changes);
  button.addEventListener("click", () => ask({ quantivo: "reveal", tabId, id: statement.id }));
  item.append(button);
  return item;
}

function show(tabId, state) {
  const status = $("status");
  $("command").hidden = true;
  $("warning").hidden = true;
  $("statements").replaceChildren();
  status.dataset.state = state?.status ?? "none";
  if (!state || state.status === "working") {
    status.textContent = "Der Artikel wird analysiert …";
  } else if (state.status === "error") {
    status.textContent = state.text;
    if (state.command) {
      $("command").textContent = state.command;
      $("command").hidden = false;
    }
    // What an earlier analysis marked is still in the page.
    $("statements").replaceChildren(...(state.statements ?? []).map((s) => statementItem(tabId, s)));
  } else {
    const count = state.statements.filter((s) => s.marked).length;
    status.textContent =
      state.statements.length === 0
        ? "Keine Aussagen über prozentuale Veränderungen gefunden."
        : `${count} ${count === 1 ? "Aussage" : "Aussagen"} im Artikel markiert.`;
    $("statements").replaceChildren(...state.statements.map((s) => statementItem(tabId, s)));
    if (state.warning) {
      $("warning").textContent = state.warning;
      $("warning").hidden = false;
    }
  }
}

async function main() {
  const tab = await targetTab();
  const key = `tab:${tab.id}`;
  const state = (await chrome.storage.session.get(key))[key];
  show(tab.id, state);
  chrome.storage.onChanged.addListener((changes, area) => {
    if (area === "session" && changes[key]) show(tab.id, changes[key].newValue);
  });
  $("again").addEventListener("click", () => ask({ quantivo: "analyze", tabId: tab.id }));
  // Opened within the click itself: both browsers want a user gesture for it.
  $("sidepanel").addEventListener("click", () => {
    const sidebar = /** @type {any} */ (globalThis).browser?.sidebarAction ?? /** @type {any} */ (chrome).sidebarAction;
    if (sidebar) sidebar.open();
    else chrome.sidePanel?.open({ windowId: tab.windowId });
  });
  $("options").addEventListener("click", (event) => {
    event.preventDefault();
    chrome.runtime.openOptionsPage();
  });
  const fresh = state && state.url === tab.url && state.status !== "error";
  if (!fresh) ask({ quantivo: "analyze", tabId: tab.id });
}

main();
