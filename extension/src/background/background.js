// @ts-check
// The background of the extension: the host connection, the analyses, the automatic analysis
// on the sites the reader allowed, and the entry point for tests.
import { Analyzer } from "./analysis.js";
import { HOST_NAME, HostConnection } from "./host-connection.js";
import { forgetInjected, forgetTab } from "./tab-state.js";
import { KIND } from "../shared/message-kinds.js";
import { isAllowedSite, readSites } from "../shared/sites.js";

const host = new HostConnection(
  () => chrome.runtime.connectNative(HOST_NAME),
  () => chrome.runtime.lastError?.message,
);
const analyzer = new Analyzer(host);

// Does what the toolbar button does; resolves to the number of statements marked.
/** @type {any} */ (globalThis).quantivoAnalyzeTab = (/** @type {number} */ tabId) => analyzer.analyze(tabId);

/** @param {chrome.runtime.MessageSender} sender */
const fromOwnPage = (sender) => sender.id === chrome.runtime.id && !!sender.url?.startsWith(chrome.runtime.getURL(""));
// The extension's content script in the top frame of a tab (a page's own scripts cannot send
// these messages; they run in another world).
/** @param {chrome.runtime.MessageSender} sender */
const fromContentScript = (sender) =>
  sender.id === chrome.runtime.id && Number.isInteger(sender.tab?.id) && sender.frameId === 0 && !fromOwnPage(sender);

chrome.runtime.onMessage.addListener((message, sender, reply) => {
  if (fromContentScript(sender)) {
    const tabId = /** @type {number} */ (sender.tab?.id);
    if (message?.quantivo === KIND.grown) analyzer.grown(tabId, String(message.token));
    if (message?.quantivo === KIND.readable) analyzer.readable(tabId).catch(() => {});
    return false;
  }
  if (!fromOwnPage(sender)) return false;
  /** @type {Record<string, () => Promise<unknown>>} */
  const work = {
    [KIND.analyze]: () => analyzer.analyze(message.tabId),
    [KIND.reveal]: () => analyzer.reveal(message.tabId, message.id),
  };
  const job = work[message?.quantivo];
  if (!job) return false;
  job().then(
    (value) => reply({ ok: true, value }),
    (error) => reply({ ok: false, error: String(error?.message ?? error) }),
  );
  return true;
});

chrome.tabs.onUpdated.addListener(async (tabId, change, tab) => {
  // A document loads in the tab (a new page, or the same page again): the content script is
  // not in it yet.
  if (change.status === "loading") await forgetInjected(tabId);
  // A new page in the tab: the statements of the old one no longer apply.
  if (change.status === "loading" && change.url) {
    analyzer.forget(tabId);
    await forgetTab(tabId);
    await chrome.action.setBadgeText({ tabId, text: "" }).catch(() => {});
    // An allowed site will be analysed once loaded: the host starts (and loads its model)
    // while the page loads.
    if (await isAllowedSite(change.url, await readSites())) analyzer.wake();
    return;
  }
  if (change.status !== "complete" || !tab.url) return;
  if (!(await isAllowedSite(tab.url, await readSites()))) return;
  analyzer.automatic(tabId).catch(() => {}); // the tab's state holds the message
});

chrome.tabs.onRemoved.addListener((tabId) => {
  analyzer.forget(tabId);
  forgetTab(tabId);
});
