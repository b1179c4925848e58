// The background of the extension: the host connection, the analyses, the automatic analysis
// on the sites the reader allowed, and the entry point for tests.
import { Analyzer } from "./analysis.js";
import { HOST_NAME, HostConnection } from "./host-connection.js";
import { forgetTab } from "./tab-state.js";
import { permissionOf, readSites, siteOf } from "../shared/sites.js";

const host = new HostConnection(
  () => chrome.runtime.connectNative(HOST_NAME),
  () => chrome.runtime.lastError?.message,
);
const analyzer = new Analyzer(host);

// Does what the toolbar button does; resolves to the number of statements marked.
globalThis.quantivoAnalyzeTab = (tabId) => analyzer.analyze(tabId);

chrome.runtime.onMessage.addListener((message, sender, reply) => {
  // Only the extension's own pages ask; content scripts in web pages do not.
  const fromOwnPage = sender.id === chrome.runtime.id && sender.url?.startsWith(chrome.runtime.getURL(""));
  if (!fromOwnPage) return false;
  const work = {
    analyze: () => analyzer.analyze(message.tabId),
    reveal: () => analyzer.reveal(message.tabId, message.id),
  }[message?.quantivo];
  if (!work) return false;
  work().then(
    (value) => reply({ ok: true, value }),
    (error) => reply({ ok: false, error: String(error?.message ?? error) }),
  );
  return true;
});

chrome.tabs.onUpdated.addListener(async (tabId, change, tab) => {
  // A new page in the tab: the statements of the old one no longer apply.
  if (change.status === "loading" && change.url) {
    await forgetTab(tabId);
    await chrome.action.setBadgeText({ tabId, text: "" }).catch(() => {});
    return;
  }
  if (change.status !== "complete" || !tab.url) return;
  const site = siteOf(tab.url);
  if (!site || !(await readSites()).includes(site)) return;
  if (!(await chrome.permissions.contains({ origins: [permissionOf(site)] }))) return;
  analyzer.analyze(tabId).catch(() => {}); // the tab's state holds the message
});

chrome.tabs.onRemoved.addListener((tabId) => forgetTab(tabId));
