// How long a reader waits, on a 7,600-word German article (the browser test's long page):
// - warm: from the request (the toolbar button's work, through the test entry point) to the
//   last mark, with the host already running, against the host's own answer time for the same
//   article on a pipe (target: at most 1.5 times). Measured on the marked page analysed again
//   (the content script already in it), and on the page loaded anew (the content script put
//   into it first, as on every new page a reader asks about);
// - cold: the host not yet started, from the request to the first mark in the page (target
//   1 s on this machine);
// - the page's main-thread tasks of 50 ms or more from each request until the analysis has
//   settled (target: none); those of loading the page itself are not counted.
// Prints figures; not a test.
//   node bench/analysis.bench.mjs [RUNS] [chromium|firefox]   (tools/bench_extension.sh
//   builds first). Firefox reports no long tasks to pages, so only Chromium measures them.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { LONG, servePages } from "../test/browser/pages.mjs";
import { hostPath, startSession, whyNoSession } from "../test/browser/session.mjs";

const runs = Number(process.argv[2] ?? 10);
const browserName = process.argv[3] ?? "chromium";
const TITLE = "Bilanz des Jahres";

// The host alone over a pipe, warm: the part of the wait that is not the extension's.
async function hostAlone(content, times) {
  const host = spawn(hostPath, [], { stdio: ["pipe", "pipe", "ignore"] });
  let buffered = Buffer.alloc(0);
  let waiting = null;
  host.stdout.on("data", (chunk) => {
    buffered = Buffer.concat([buffered, chunk]);
    if (buffered.length >= 4 && buffered.length >= 4 + buffered.readUInt32LE(0)) {
      buffered = buffered.subarray(4 + buffered.readUInt32LE(0));
      waiting?.();
    }
  });
  const ask = () => new Promise((resolve) => {
    waiting = resolve;
    const body = Buffer.from(JSON.stringify({ tab_id: 1, article_title: TITLE, article_content: content }));
    const header = Buffer.alloc(4);
    header.writeUInt32LE(body.length);
    host.stdin.write(Buffer.concat([header, body]));
  });
  await ask();
  const durations = [];
  for (let i = 0; i < times; i++) {
    const start = performance.now();
    await ask();
    durations.push(performance.now() - start);
  }
  host.stdin.end();
  return durations;
}

// Records in the page when the first and the last mark of an analysis went in, and which
// tasks took 50 ms or more (start, duration).
function watchPage() {
  globalThis.longTasks = [];
  globalThis.firstMarkAt = null;
  globalThis.lastMarkAt = null;
  // A mark put in, or one of an earlier analysis named for this one (a mark that fits a
  // statement again stays).
  const placed = (change) =>
    change.type === "attributes" ? change.target.nodeName === "MARK" : [...change.addedNodes].some((node) => node.nodeName === "MARK");
  new MutationObserver((changes) => {
    if (!changes.some(placed)) return;
    globalThis.lastMarkAt = performance.now();
    globalThis.firstMarkAt ??= globalThis.lastMarkAt;
  }).observe(document, { childList: true, subtree: true, attributes: true, attributeFilter: ["data-quantivo-statement"] });
  if (PerformanceObserver.supportedEntryTypes.includes("longtask")) {
    new PerformanceObserver((list) => globalThis.longTasks.push(...list.getEntries().map((e) => [e.startTime, e.duration])))
      .observe({ type: "longtask", buffered: true });
  } else {
    globalThis.longTasks = null;
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const range = (values) => `median ${ms(median(values))}, min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}`;
const ms = (value) => `${value.toFixed(0)} ms`;

async function main() {
  const why = whyNoSession(browserName);
  if (why) {
    console.error(`cannot measure: ${why}`);
    process.exit(1);
  }
  const page = `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>${TITLE}</title></head><body><article><h1>${TITLE}</h1>${LONG.html}</article></body></html>`;
  const server = await servePages({ "/bench.html": page });
  const scratch = mkdtempSync(join(tmpdir(), "quantivo-bench-"));
  const session = await startSession(browserName, scratch);
  try {
    session.installHost(hostPath);
    const { page: tab, tabId } = await session.openTab(`${server.origin}/bench.html`, (p) => p.evaluateOnNewDocument(watchPage));
    // The request through the test entry point; the wait until the analysis settled.
    const request = () => session.inExtension(async (id) => {
      const background = globalThis.quantivoAnalyzeTab ? globalThis : await chrome.runtime.getBackgroundPage();
      const start = performance.now();
      const n = await background.quantivoAnalyzeTab(id);
      return { n, duration: performance.now() - start };
    }, tabId);
    const longTasks = [];
    // One analysis: when it was asked for (page time), what it marked, and its long tasks.
    const measure = async () => {
      await tab.evaluate(() => { globalThis.firstMarkAt = globalThis.lastMarkAt = null; });
      const asked = await tab.evaluate(() => performance.now());
      const { n, duration } = await request();
      await new Promise((resolve) => setTimeout(resolve, 100)); // let the observers report
      const [first, last, tasks] = await tab.evaluate(() => [globalThis.firstMarkAt, globalThis.lastMarkAt, globalThis.longTasks?.splice(0)]);
      longTasks.push(...(tasks ?? []).filter(([start]) => start >= asked).map(([, length]) => length));
      return { n, settled: duration, first: first - asked, last: last - asked };
    };
    // Cold: no host process yet.
    const cold = await measure();
    if (!cold.n) throw new Error("the article got no marks");
    const observed = (await tab.evaluate(() => globalThis.longTasks)) !== null;
    const again = [];
    for (let i = 0; i < runs; i++) again.push(await measure());
    const anew = [];
    for (let i = 0; i < runs; i++) {
      await tab.reload({ waitUntil: "load" });
      anew.push(await measure());
    }
    const host = await hostAlone(LONG.html, runs);
    const hostMedian = median(host);
    const ratio = (values) => (median(values) / hostMedian).toFixed(2);
    const last = (list) => list.map((m) => m.last);
    console.log(`${browserName}, article: ${LONG.words} words, ${cold.n} statements marked`);
    console.log(`warm, the host alone on a pipe (${runs} runs): ${range(host)}`);
    console.log(`warm, marked page analysed again, request -> last mark: ${range(last(again))}; ratio ${ratio(last(again))} (target <= 1.5)`);
    console.log(`warm, page loaded anew, request -> last mark: ${range(last(anew))}; ratio ${ratio(last(anew))}; first mark: median ${ms(median(anew.map((m) => m.first)))}`);
    console.log(`warm, request -> analysis settled (popup state written): again ${ms(median(again.map((m) => m.settled)))}, anew ${ms(median(anew.map((m) => m.settled)))}`);
    console.log(`cold (host not started), request -> first mark: ${ms(cold.first)}, last mark: ${ms(cold.last)} (target: first within 1000 ms)`);
    console.log(observed
      ? `page main-thread tasks of 50 ms or more in ${2 * runs + 1} analyses: ${longTasks.length}` + (longTasks.length ? ` (longest ${ms(Math.max(...longTasks))})` : "") + " (target 0)"
      : "page main-thread tasks of 50 ms or more: not reported by this browser");
  } finally {
    await session.close();
    await server.close();
    rmSync(scratch, { recursive: true, force: true });
  }
}

await main();
