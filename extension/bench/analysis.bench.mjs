// How long a reader waits, on a 7,600-word German article (the browser test's long page):
// - warm: from the request (the toolbar button's work, through the test entry point) to the
//   last mark, with the host already running, against the host's own answer time for the same
//   article on a pipe (target: at most 1.5 times);
// - cold: the host not yet started, from the request to the first mark in the page (target
//   1 s on this machine);
// - the page's main-thread tasks of 50 ms or more during the analyses (target: none).
// Prints figures; not a test.
//   node bench/analysis.bench.mjs [RUNS] [chromium|firefox]   (tools/bench_extension.sh
//   builds first). Firefox reports no long tasks to pages, so only Chromium measures them.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { LONG, servePages } from "../test/browser/pages.mjs";
import { analyze, hostPath, startSession, whyNoSession } from "../test/browser/session.mjs";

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

// Records in the page when the first and the last mark went in, and which tasks took 50 ms
// or more.
function watchPage() {
  globalThis.longTasks = [];
  globalThis.firstMarkAt = null;
  globalThis.lastMarkAt = null;
  new MutationObserver((changes) => {
    const marks = changes.some((change) => [...change.addedNodes].some((node) => node.nodeName === "MARK"));
    if (!marks) return;
    globalThis.lastMarkAt = performance.now();
    globalThis.firstMarkAt ??= globalThis.lastMarkAt;
  }).observe(document, { childList: true, subtree: true });
  if (PerformanceObserver.supportedEntryTypes.includes("longtask")) {
    new PerformanceObserver((list) => globalThis.longTasks.push(...list.getEntries().map((e) => e.duration)))
      .observe({ type: "longtask", buffered: true });
  } else {
    globalThis.longTasks = null;
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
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
    // Cold: no host process yet.
    const askedAt = await tab.evaluate(() => performance.now());
    const first = await analyze(session, tabId);
    if (first.error) throw new Error(first.error);
    const cold = (await tab.evaluate(() => globalThis.firstMarkAt)) - askedAt;
    const observed = (await tab.evaluate(() => globalThis.longTasks)) !== null;
    const longTasks = [...((await tab.evaluate(() => globalThis.longTasks?.splice(0))) ?? [])];
    const durations = [];
    const settled = [];
    for (let i = 0; i < runs; i++) {
      const asked = await tab.evaluate(() => performance.now());
      const { duration } = await session.inExtension(async (id) => {
        const background = globalThis.quantivoAnalyzeTab ? globalThis : await chrome.runtime.getBackgroundPage();
        const start = performance.now();
        await background.quantivoAnalyzeTab(id);
        return { duration: performance.now() - start };
      }, tabId);
      await new Promise((resolve) => setTimeout(resolve, 100)); // let the observers report
      longTasks.push(...((await tab.evaluate(() => globalThis.longTasks?.splice(0))) ?? []));
      durations.push((await tab.evaluate(() => globalThis.lastMarkAt)) - asked);
      settled.push(duration);
    }
    const host = await hostAlone(LONG.html, runs);
    const warm = median(durations);
    console.log(`${browserName}, article: ${LONG.words} words, ${first.n} statements marked`);
    console.log(`warm, request -> last mark in the page (${runs} runs): median ${ms(warm)}, min ${ms(Math.min(...durations))}, max ${ms(Math.max(...durations))}`);
    console.log(`warm, request -> analysis settled (popup state written): median ${ms(median(settled))}`);
    console.log(`warm, the host alone on a pipe: median ${ms(median(host))}; ratio ${(warm / median(host)).toFixed(2)} (target <= 1.5)`);
    console.log(`cold (host not started), request -> first mark: ${ms(cold)} (target 1000 ms)`);
    console.log(observed
      ? `page main-thread tasks of 50 ms or more: ${longTasks.length}` + (longTasks.length ? ` (longest ${ms(Math.max(...longTasks))})` : "") + " (target 0)"
      : "page main-thread tasks of 50 ms or more: not reported by this browser");
  } finally {
    await session.close();
    await server.close();
    rmSync(scratch, { recursive: true, force: true });
  }
}

await main();
