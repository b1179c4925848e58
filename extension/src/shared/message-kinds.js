// @ts-check
// The kinds of message between the extension's parts ({ quantivo: KIND, ... }), in one place.

export const KIND = Object.freeze({
  // background -> page (content script)
  extract: "extract", // the article: { title, content, german, token }
  mark: "mark", // marks for the host's records: { records, token } -> statements
  reveal: "reveal", // scroll to a statement's mark: { id }; from the popup to the background: { tabId, id }
  awaitArticle: "await-article", // is the page an article yet? -> boolean; says "readable" later
  // extension pages (popup, side panel) -> background
  analyze: "analyze", // { tabId }
  // page (content script) -> background
  grown: "grown", // new article text arrived in an analysed page
  readable: "readable", // a page awaited with awaitArticle now looks like an article
});
