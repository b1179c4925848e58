// How long a reader waits: from the request (the toolbar button's work, through the test
// entry point) to the marks in the page, for a 2,000-word German article with the host
// already warm; and whether any task on the page's main thread took over 50 ms. Prints
// figures; the targets are 300 ms and no such task.
//   node bench/analysis.bench.mjs [RUNS] [chromium|firefox]   (tools/bench-extension.sh
//   builds first). Firefox reports no long tasks to pages, so only Chromium measures them.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { servePages } from "../test/browser/pages.mjs";
import { analyze, hostPath, startSession, whyNoSession } from "../test/browser/session.mjs";

const runs = Number(process.argv[2] ?? 15);
const browserName = process.argv[3] ?? "chromium";
const WORDS = 2000;

// News-like paragraphs, every sentence different (the host analyses each distinct sentence
// once); every third sentence states a change.
const towns = ["Neustadt", "Altdorf", "Bergheim", "Waldkirch", "Seefeld", "Rosenau", "Lindental", "Hochfeld"];
const sentences = [
  (i, t) => `Die Stadtwerke ${t} haben ihren Umsatz im vergangenen Jahr um ${(i % 30) + 2} Prozent auf ${(i % 70) + 20} Millionen Euro gesteigert.`,
  (i, t) => `Der Vorstand in ${t} zeigte sich mit dem Ergebnis des ${i + 1}. Quartals zufrieden und kündigte weitere Investitionen an.`,
  (i, t) => `Vor allem die Sanierung der alten Leitungen im Norden von ${t} soll in den kommenden ${(i % 5) + 2} Jahren vorankommen.`,
  (i, t) => `Die Mieten in der Innenstadt von ${t} sind binnen eines Jahres um ${(i % 9) + 1},5 Prozent gestiegen.`,
  (i, t) => `Mieterverbände in ${t} fordern deshalb seit ${(i % 7) + 2} Jahren eine strengere Begrenzung der Preise bei neuen Verträgen.`,
  (i, t) => `Die Verwaltung von ${t} will bis zum ${(i % 28) + 1}. Oktober einen Bericht vorlegen, der auch die umliegenden Gemeinden einbezieht.`,
  (i, t) => `Das Risiko einer Erkrankung stieg in ${t} um 0,${(i % 8) + 1} Prozentpunkte auf ${(i % 5) + 1},4 Prozent.`,
  (i, t) => `Ärztinnen und Ärzte in ${t} raten daher zu Untersuchungen alle ${(i % 3) + 1} Jahre, besonders bei älteren Menschen.`,
  (i, t) => `Die Krankenkassen übernehmen die Kosten für diese Untersuchungen in ${t} bis zu einem Betrag von ${(i % 9) + 1}00 Euro.`,
  (i, t) => `Die Zahl der Fahrgäste im Nahverkehr von ${t} sank im Winter um ${(i % 12) + 3} Prozent.`,
  (i, t) => `Als Gründe nennt der Verkehrsverbund ${t} das kalte Wetter und ${(i % 4) + 2} Streiks im Januar und Februar.`,
  (i, t) => `Für das Frühjahr erwartet das Unternehmen in ${t} wieder deutlich mehr Kundinnen und Kunden in Bussen und Bahnen.`,
];

function article() {
  const paragraphs = [];
  let words = 0;
  for (let i = 0; words < WORDS; i += 3) {
    const town = towns[Math.floor(i / sentences.length) % towns.length];
    const paragraph = [0, 1, 2].map((k) => sentences[(i + k) % sentences.length](i + k, town)).join(" ");
    paragraphs.push(`<p>${paragraph}</p>`);
    words += paragraph.split(/\s+/).length;
  }
  return { words, html: paragraphs.join("\n") };
}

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
    const body = Buffer.from(JSON.stringify({ tab_id: 1, article_title: "Bilanz", article_content: content }));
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

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

async function main() {
  const why = whyNoSession(browserName);
  if (why) {
    console.error(`cannot measure: ${why}`);
    process.exit(1);
  }
  const { words, html } = article();
  const server = await servePages({ "/bench.html": `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>Bilanz</title></head><body><article><h1>Bilanz des Jahres</h1>${html}</article></body></html>` });
  const scratch = mkdtempSync(join(tmpdir(), "quantivo-bench-"));
  const session = await startSession(browserName, scratch);
  try {
    session.installHost(hostPath);
    const { page, tabId } = await session.openTab(`${server.origin}/bench.html`, (p) =>
      p.evaluateOnNewDocument(() => {
        globalThis.longTasks = [];
        if (PerformanceObserver.supportedEntryTypes.includes("longtask")) {
          new PerformanceObserver((list) => globalThis.longTasks.push(...list.getEntries().map((e) => e.duration)))
            .observe({ type: "longtask", buffered: true });
        } else {
          globalThis.longTasks = null;
        }
      }),
    );
    const warm = await analyze(session, tabId); // starts the host and loads its parser
    if (warm.error) throw new Error(warm.error);
    const observed = (await page.evaluate(() => globalThis.longTasks?.splice(0) ?? null)) !== null;
    const durations = [];
    const longTasks = [];
    for (let i = 0; i < runs; i++) {
      const { n, duration } = await session.inExtension(async (id) => {
        const background = globalThis.quantivoAnalyzeTab ? globalThis : await chrome.runtime.getBackgroundPage();
        const start = performance.now();
        const marked = await background.quantivoAnalyzeTab(id);
        return { n: marked, duration: performance.now() - start };
      }, tabId);
      await new Promise((resolve) => setTimeout(resolve, 100)); // let the observer report
      longTasks.push(...((await page.evaluate(() => globalThis.longTasks?.splice(0))) ?? []));
      durations.push(duration);
      if (i === 0) console.log(`${browserName}, article: ${words} words, ${n} statements marked`);
    }
    const host = await hostAlone(html, runs);
    console.log(`request -> marks (warm host, ${runs} runs): median ${ms(median(durations))}, ` +
      `min ${ms(Math.min(...durations))}, max ${ms(Math.max(...durations))} (target 300 ms)`);
    console.log(`of which the host alone on a pipe: median ${ms(median(host))}`);
    console.log(observed
      ? `page main-thread tasks over 50 ms: ${longTasks.length}` + (longTasks.length ? ` (longest ${ms(Math.max(...longTasks))})` : "") + " (target 0)"
      : "page main-thread tasks over 50 ms: not reported by this browser");
  } finally {
    await session.close();
    await server.close();
    rmSync(scratch, { recursive: true, force: true });
  }
}

await main();
