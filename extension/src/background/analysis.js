// One analysis of a tab: the content script takes the article, the host finds the records,
// the content script marks them; the result (or the reason there is none) goes to the tab's
// state. A tab has at most one analysis at a time; asking again meanwhile joins it.
import { HostError } from "./host-connection.js";
import { answerWasCut } from "./answer-size.js";
import { readTabState, writeTabState } from "./tab-state.js";
import { CUT_WARNING, messageFor } from "../shared/messages.js";
import { recordsOf } from "../shared/statements.js";

class AnalysisError extends Error {
  constructor(kind, detail) {
    super(detail ?? kind);
    this.kind = kind;
  }
}

async function inject(tabId) {
  try {
    await chrome.scripting.insertCSS({ target: { tabId }, files: ["content/page.css"] });
    await chrome.scripting.executeScript({ target: { tabId }, files: ["vendor/Readability.js", "content/content.js"] });
  } catch (error) {
    throw new AnalysisError("no-access", error?.message);
  }
}

// A page that cannot be reached is one the extension may not read; a content script that
// failed on it found no article it could work with.
async function askPage(tabId, message) {
  let reply;
  try {
    reply = await chrome.tabs.sendMessage(tabId, message);
  } catch (error) {
    throw new AnalysisError("no-access", error?.message);
  }
  if (!reply?.ok) throw new AnalysisError("no-article", reply?.error ?? "no answer from the page");
  return reply.value;
}

export class Analyzer {
  constructor(host) {
    this.host = host;
    this.running = new Map();
  }

  analyze(tabId) {
    if (!this.running.has(tabId)) {
      const run = this.run(tabId).finally(() => this.running.delete(tabId));
      this.running.set(tabId, run);
    }
    return this.running.get(tabId);
  }

  async run(tabId) {
    const tab = await chrome.tabs.get(tabId);
    // The statements still marked in the page, kept through a failed analysis.
    const before = await readTabState(tabId);
    const shown = before?.url === tab.url ? before.statements : undefined;
    await writeTabState(tabId, { status: "working", url: tab.url, statements: shown });
    try {
      await inject(tabId);
      const article = await askPage(tabId, { quantivo: "extract" });
      if (!article?.content?.trim()) throw new AnalysisError("no-article");
      const answer = await this.host.ask({ tab_id: tabId, article_title: article.title ?? "", article_content: article.content });
      const statements = await askPage(tabId, { quantivo: "mark", records: recordsOf(answer) });
      const warning = answerWasCut(answer) ? CUT_WARNING : null;
      await writeTabState(tabId, { status: "done", url: tab.url, statements, warning });
      return statements.filter((s) => s.marked).length;
    } catch (error) {
      const kind = error instanceof HostError || error instanceof AnalysisError ? error.kind : "no-access";
      const message = messageFor(kind);
      await writeTabState(tabId, { status: "error", url: tab.url, kind, ...message, statements: shown });
      throw new Error(message.command ? `${message.text} ${message.command}` : message.text);
    }
  }

  reveal(tabId, id) {
    return askPage(tabId, { quantivo: "reveal", id });
  }
}
