// How many of the host's records the extension finds and marks in real news text: articles
// of the news sample in ../shared/data (those with a percent word) become pages, three
// sentences to a paragraph and every number in <b>, and each is analysed in Chromium. Prints
// the records, how many were marked, and by which parts; the ones not marked are listed.
//   node bench/news-marks.bench.mjs [ARTICLES]
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { servePages } from "../test/browser/pages.mjs";
import { analyze, hostPath, repository, startSession, whyNoSession } from "../test/browser/session.mjs";

const sample = join(repository, "..", "shared", "data", "news", "articles.jsonl");
const limit = Number(process.argv[2] ?? 120);
const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");

function pageOf(text, i) {
  const sentences = text.split(/(?<=[.!?])\s+/);
  const paragraphs = [];
  for (let k = 0; k < sentences.length; k += 3) {
    paragraphs.push(`<p>${escape(sentences.slice(k, k + 3).join(" ")).replace(/ (\d+)/g, " <b>$1</b>")}</p>`);
  }
  return `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Artikel ${i}</title></head><body><article>${paragraphs.join("\n")}</article></body></html>`;
}

const why = whyNoSession("chromium") ?? (existsSync(sample) ? null : `no news sample at ${sample}`);
if (why) {
  console.error(`cannot measure: ${why}`);
  process.exit(1);
}
const texts = readFileSync(sample, "utf8").trim().split("\n").map((line) => JSON.parse(line).text)
  .filter((text) => /Prozent|%/.test(text)).slice(0, limit);
const server = await servePages(Object.fromEntries(texts.map((text, i) => [`/a${i}.html`, pageOf(text, i)])));
const scratch = mkdtempSync(join(tmpdir(), "quantivo-news-"));
const session = await startSession("chromium", scratch);
try {
  session.installHost(hostPath);
  let records = 0;
  let marked = 0;
  const parts = {};
  const missed = [];
  for (let i = 0; i < texts.length; i++) {
    const { page, tabId } = await session.openTab(`${server.origin}/a${i}.html`);
    const result = await analyze(session, tabId);
    if (result.error) throw new Error(`article ${i}: ${result.error}`);
    const state = await session.inExtension(async (id) => (await chrome.storage.session.get(`tab:${id}`))[`tab:${id}`], tabId);
    records += state.statements.length;
    marked += result.n;
    for (const part of await page.$$eval("[data-quantivo-part]", (marks) => marks.map((m) => m.dataset.quantivoPart))) {
      parts[part] = (parts[part] ?? 0) + 1;
    }
    missed.push(...state.statements.filter((s) => !s.marked).map((s) => `article ${i}: ${s.title}: ${s.changesText}`));
    await page.close();
  }
  console.log(`${texts.length} articles, ${records} records, ${marked} marked; marks by part: ${JSON.stringify(parts)}`);
  for (const line of missed) console.log(`not marked: ${line}`);
} finally {
  await session.close();
  await server.close();
  rmSync(scratch, { recursive: true, force: true });
}
