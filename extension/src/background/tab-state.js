// @ts-check
// What the popup shows for a tab: the state of its last analysis, kept in the session storage
// (it outlives a restart of the background, not the browser) and mirrored in the badge.
const keyOf = (tabId) => `tab:${tabId}`;
// The document of the tab the content script was put into, kept beside the state so that it
// outlives a restart of the background too: { documentId } (undefined outside Chromium).
const injectedKeyOf = (tabId) => `injected:${tabId}`;

/** @param {number} tabId @returns {Promise<{ documentId?: string } | null>} */
export async function readInjected(tabId) {
  return (await chrome.storage.session.get(injectedKeyOf(tabId)))[injectedKeyOf(tabId)] ?? null;
}

/** @param {number} tabId @param {{ documentId?: string }} value */
export async function writeInjected(tabId, value) {
  await chrome.storage.session.set({ [injectedKeyOf(tabId)]: value });
}

/** @param {number} tabId */
export async function forgetInjected(tabId) {
  await chrome.storage.session.remove(injectedKeyOf(tabId));
}

/** @param {number} tabId @returns {Promise<any>} */
export async function readTabState(tabId) {
  return (await chrome.storage.session.get(keyOf(tabId)))[keyOf(tabId)] ?? null;
}

export async function writeTabState(tabId, state) {
  await chrome.storage.session.set({ [keyOf(tabId)]: state });
  const badge =
    state.status === "done"
      ? [String(state.statements.filter((s) => s.marked).length), "#1f5fbf"]
      : state.status === "error"
        ? ["!", "#c0262d"]
        : ["…", "#5f6368"];
  try {
    await chrome.action.setBadgeText({ tabId, text: badge[0] });
    await chrome.action.setBadgeBackgroundColor({ tabId, color: badge[1] });
  } catch {
    // The tab closed meanwhile: nothing to show.
  }
}

export async function forgetTab(tabId) {
  await chrome.storage.session.remove([keyOf(tabId), injectedKeyOf(tabId)]);
}
