// @ts-check
// One analysis of a tab: the content script takes the article, the host finds the records,
// the content script marks them; the result (or the reason there is none) goes to the tab's
// state. A tab has at most one analysis at a time; asking again meanwhile joins it, and new
// text in the page meanwhile (again()) makes one more follow it.
import { HostError } from "./host-connection.js";
import { readInjected, readTabState, writeInjected, writeTabState } from "./tab-state.js";
import { KIND } from "../shared/message-kinds.js";
import { WAITING_TEXT, cutWarning, messageFor } from "../shared/messages.js";
import { cutOf, recordsOf } from "../shared/statements.js";

// Readability is first used when the article is taken, not when the content script starts:
// the two are put into the page apart, each compiled in a task of its own.
const READABILITY_FILES = ["vendor/Readability.js", "vendor/Readability-readerable.js"];
const CONTENT_FILE = "content/content.js";

class AnalysisError extends Error {
  /** @param {string} kind @param {string} [detail] */
  constructor(kind, detail) {
    super(detail ?? kind);
    this.kind = kind;
  }
}

// A text as the host may receive it: sites cut emoji in half, and a lone surrogate is no
// character at all (it becomes U+FFFD).
/** @param {unknown} text */
export function wellFormed(text) {
  const string = typeof text === "string" ? text : "";
  return typeof string.toWellFormed === "function" ? string.toWellFormed() : string.replace(/\p{Surrogate}/gu, "\uFFFD");
}

// The content script put into the tab's page, with its style sheet. Returns the document
// the later messages must reach: Chromium names it (documentId); elsewhere the content
// script's token does that job. A page that already has it (the background forgot) keeps its
// first instance; the style sheet then stands twice, to no effect.
/** @param {number} tabId @returns {Promise<string | undefined>} */
async function inject(tabId) {
  try {
    const [[result]] = await Promise.all([
      chrome.scripting.executeScript({ target: { tabId }, files: [CONTENT_FILE] }),
      chrome.scripting.executeScript({ target: { tabId }, files: READABILITY_FILES }),
      chrome.scripting.insertCSS({ target: { tabId }, files: ["content/page.css"] }),
    ]);
    return /** @type {any} */ (result)?.documentId;
  } catch (error) {
    throw new AnalysisError("no-access", /** @type {Error} */ (error)?.message);
  }
}

// A page that cannot be reached is one the extension may not read; a content script that
// failed on it found no article it could work with.
/** @param {number} tabId @param {object} message @param {string} [documentId] */
async function askPage(tabId, message, documentId) {
  let reply;
  try {
    reply = await chrome.tabs.sendMessage(tabId, message, documentId ? { documentId } : { frameId: 0 });
  } catch (error) {
    throw new AnalysisError("no-access", /** @type {Error} */ (error)?.message);
  }
  if (!reply?.ok) throw new AnalysisError("no-article", reply?.error ?? "no answer from the page");
  return reply.value;
}

export class Analyzer {
  /** @param {{ ask(request: object): Promise<any>, openPort?(): unknown }} host */
  constructor(host) {
    this.host = host;
    /** @type {Map<number, Promise<number>>} */
    this.running = new Map();
    /** @type {Set<number>} tabs whose page changed while they were being analysed */
    this.pending = new Set();
    /** @type {Map<number, string>} the token of the document each tab's marks are in */
    this.documents = new Map();
  }

  /** @param {number} tabId @returns {Promise<number>} the number of statements marked */
  analyze(tabId) {
    let run = this.running.get(tabId);
    if (!run) {
      run = this.run(tabId).finally(() => {
        this.running.delete(tabId);
        if (this.pending.delete(tabId)) this.analyze(tabId).catch(() => {});
      });
      this.running.set(tabId, run);
    }
    return run;
  }

  // New article text in an analysed page (from the document `token`): analysed as soon as
  // the analysis under way, if any, has ended.
  /** @param {number} tabId @param {string} token */
  grown(tabId, token) {
    if (this.documents.get(tabId) !== token) return;
    if (this.running.has(tabId)) this.pending.add(tabId);
    else this.analyze(tabId).catch(() => {});
  }

  // Asks the content script of the tab's page; a document it is known to be in (by an
  // earlier analysis of the tab) at once, else it is put there first. Returns the answer and
  // the document it came from.
  /** @param {number} tabId @param {object} message */
  async ask(tabId, message) {
    const known = await readInjected(tabId);
    if (known) {
      try {
        return { documentId: known.documentId, value: await askPage(tabId, message, known.documentId) };
      } catch (error) {
        // The tab holds another document now: it needs the content script.
        if (!(error instanceof AnalysisError) || error.kind !== "no-access") throw error;
      }
    }
    const documentId = await inject(tabId);
    await writeInjected(tabId, { documentId });
    return { documentId, value: await askPage(tabId, message, documentId) };
  }

  // The automatic analysis of a page just loaded: at once when it looks like an article,
  // else once the page says it does (readable()); meanwhile the reader is told it is loading.
  /** @param {number} tabId */
  async automatic(tabId) {
    const tab = await chrome.tabs.get(tabId);
    if ((await this.ask(tabId, { quantivo: KIND.awaitArticle })).value) return this.analyze(tabId);
    await writeTabState(tabId, { status: "waiting", url: tab.url, text: WAITING_TEXT });
    return 0;
  }

  /** @param {number} tabId */
  async readable(tabId) {
    if ((await readTabState(tabId))?.status === "waiting") await this.analyze(tabId);
  }

  // The host is started first, so that a host not yet running loads its model while the page
  // is read; the tab's state is read and written meanwhile too.
  /** @param {number} tabId */
  async run(tabId) {
    this.wake();
    const reading = this.ask(tabId, { quantivo: KIND.extract });
    reading.catch(() => {}); // awaited below, once the tab is known
    const [tab, before] = await Promise.all([chrome.tabs.get(tabId), readTabState(tabId)]);
    // The statements still marked in the page, kept through a failed analysis.
    const shown = before?.url === tab.url ? before.statements : undefined;
    // Written while the page is read; awaited before the state is written again.
    const working = writeTabState(tabId, { status: "working", url: tab.url, statements: shown });
    try {
      const { documentId, value: article } = await reading;
      this.documents.set(tabId, article?.token);
      if (article?.german === false) throw new AnalysisError("not-german");
      if (!article?.content?.trim()) throw new AnalysisError("no-article");
      const answer = await this.host.ask({
        tab_id: tabId,
        article_title: wellFormed(article.title),
        article_content: wellFormed(article.content),
      });
      const statements = await askPage(tabId, { quantivo: KIND.mark, records: recordsOf(answer), token: article.token }, documentId);
      const cut = cutOf(answer);
      await working;
      await writeTabState(tabId, {
        status: "done",
        url: tab.url,
        statements,
        warning: cut ? cutWarning(cut.leftOut) : null,
      });
      return statements.filter((/** @type {{ marked: boolean }} */ s) => s.marked).length;
    } catch (error) {
      const kind = error instanceof HostError || error instanceof AnalysisError ? error.kind : "no-access";
      const message = messageFor(kind);
      await working.catch(() => {});
      await writeTabState(tabId, { status: "error", url: tab.url, kind, ...message, statements: shown });
      throw new Error(message.command ? `${message.text} ${message.command}` : message.text);
    }
  }

  // Starts the host unless it runs.
  wake() {
    try {
      this.host.openPort?.();
    } catch {
      // No host: the request itself will say so.
    }
  }

  /** @param {number} tabId @param {string} id */
  reveal(tabId, id) {
    return askPage(tabId, { quantivo: KIND.reveal, id });
  }

  /** @param {number} tabId */
  forget(tabId) {
    this.documents.delete(tabId);
    this.pending.delete(tabId);
  }
}
