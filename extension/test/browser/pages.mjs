// German test pages, served from 127.0.0.1 by the browser test itself.
import { createServer } from "node:http";

const page = (title, body, { before = "", after = "", lang = "de", script = "" } = {}) =>
  `<!doctype html><html lang="${lang}"><head><meta charset="utf-8"><title>${title}</title>
<style>body{font:17px/1.6 Georgia,serif;max-width:40em;margin:2em auto;padding:0 1em}</style></head>
<body><header><nav><a href="/">Startseite</a> · <a href="/">Wirtschaft</a></nav></header>${before}
<main><article><h1>${title}</h1>${body}</article>${after}</main><footer>© Neustädter Anzeiger</footer>${script}</body></html>`;

const filler = [
  "Der Bericht wurde am Dienstag im Rathaus vorgestellt. Vertreter aller Fraktionen waren anwesend und stellten zahlreiche Fragen zu den Ursachen und zu den Folgen für die Bürgerinnen und Bürger der Stadt.",
  "Die Verwaltung kündigte an, die Entwicklung im kommenden Jahr genau zu beobachten und im Herbst einen weiteren Bericht vorzulegen, der auch die umliegenden Gemeinden einbeziehen soll.",
];

// The statements of change in the article, as a reader would look for them; one has a soft
// hyphen and inline tags inside it.
export const STATEMENTS = [
  { percent: "4,5 Prozent", change: "gestiegen", title: "Mieten in der Innenstadt" },
  { percent: "0,1 Prozentpunkte", change: "stieg", title: "Risiko einer Erkrankung", levels: ["0,3 Prozent", "0,4 Prozent"] },
  { percent: "12 Prozent", change: "gesteigert", levels: ["48 Millionen Euro"] },
];

export const PAGES = {
  "/artikel.html": page(
    "Mieten und Umsätze steigen weiter",
    `<p>${filler[0]}</p>
<p>Die Mieten in der Innen&shy;stadt sind binnen eines Jahres um <b>4,5</b> Prozent gestiegen.</p>
<p>${filler[1]}</p>
<p>Das Risiko einer Erkrankung stieg um 0,1&nbsp;Prozentpunkte auf 0,4 Prozent.</p>
<p>Die Stadtwerke haben ihren Umsatz im vergangenen Jahr um <em>12 Prozent</em> auf 48 Millionen Euro gesteigert.</p>
<p>${filler[0]} ${filler[1]}</p>`,
  ),
  "/ohne-zahlen.html": page(
    "Neuer Bahnhof eröffnet",
    `<p>${filler[0]}</p><p>Am Samstag öffnet der neue Bahnhof. Die ersten Züge fahren um sechs Uhr.</p><p>${filler[1]}</p>`,
  ),
};

// So many statements that their records pass the browser's 1 MiB limit for one message: the
// host sends those of the first part only.
export const LARGE_STATEMENTS = 1700;
PAGES["/filialen.html"] = page(
  "Bilanz aller Filialen",
  Array.from(
    { length: LARGE_STATEMENTS },
    (_, i) => `<p>Der Umsatz der Filiale ${i + 1} stieg im Vorjahr um ${(i % 40) + 1} Prozent auf ${(i % 90) + 10} Millionen Euro.</p>`,
  ).join("\n"),
);

// A business article with a price table: the rows must not run together into one sentence.
PAGES["/kurse.html"] = page(
  "Börse am Mittag",
  `<p>${filler[0]}</p>
<table><caption>Kurse um 12 Uhr</caption><tr><th>Index</th><th>Stand</th><th>Veränderung</th></tr>
<tr><td>Index A</td><td>11 204,35</td><td>+0,48 %</td></tr>
<tr><td>Index B</td><td>2 118,07</td><td>−0,31 %</td></tr></table>
<p>Der Umsatz der Börse stieg im Vorjahr um 6 Prozent.</p><p>${filler[1]}</p>`,
);

// A ticker above the article repeats one of its sentences, a reader's comment another.
export const TICKER_STATEMENT = "Die Mieten in der Innenstadt sind binnen eines Jahres um 4,5 Prozent gestiegen.";
export const COMMENT_STATEMENT = "Die Stadtwerke haben ihren Umsatz im vergangenen Jahr um 12 Prozent auf 48 Millionen Euro gesteigert.";
PAGES["/ticker.html"] = page(
  "Mieten steigen weiter",
  `<p>${filler[0]}</p><p>${TICKER_STATEMENT}</p><p>${filler[1]}</p><p>${COMMENT_STATEMENT}</p><p>${filler[0]}</p>`,
  {
    before: `<div class="newsticker" role="marquee">+++ ${TICKER_STATEMENT} +++ Wetter: sonnig +++</div>`,
    after: `<section id="comments"><h2>Kommentare</h2><div class="comment"><p>Leserin A: ${COMMENT_STATEMENT} Und die Preise stiegen um 30 Prozent!</p></div></section>`,
  },
);

// The article's text arrives two seconds after the page has loaded, as on single-page sites;
// a second part ("mehr laden") a second later.
export const LATE_STATEMENTS = ["Die Zahl der Fahrgäste sank im Winter um 9 Prozent.", "Die Zahl der Radfahrer stieg im Sommer um 14 Prozent."];
// A reader's comments are there from the start, long enough to pass for an article.
export const LATE_COMMENT = "Die Preise für Monatskarten stiegen um 30 Prozent.";
PAGES["/spaet.html"] = page("Bus und Bahn", "", {
  after: `<section class="comments"><h2>Kommentare</h2>${[filler[0], filler[1], filler[0]]
    .map((text, i) => `<div class="comment"><p>Leser ${i + 1}: ${text} ${i === 1 ? LATE_COMMENT : ""}</p></div>`)
    .join("")}</section>`,
  script: `<script>
const article = document.querySelector("article");
globalThis.quantivoArrived = [];
const add = (html) => { const div = document.createElement("div"); div.innerHTML = html; article.append(div); quantivoArrived.push(performance.now()); };
setTimeout(() => add(${JSON.stringify(`<p>${filler[0]}</p><p>${LATE_STATEMENTS[0]}</p><p>${filler[1]}</p><p>${filler[0]}</p>`)}), 2000);
setTimeout(() => add(${JSON.stringify(`<p>${filler[1]}</p><p>${LATE_STATEMENTS[1]}</p>`)}), 3000);
</script>`,
});

// A page in another language.
PAGES["/english.html"] = page(
  "Rents keep rising",
  "<p>Rents in the city centre rose by 4.5 percent within a year, the city said on Tuesday. The council wants to present a new report in autumn.</p>",
  { lang: "en" },
);

// A long article: news-like paragraphs, every sentence different, every third one a
// statement of change (also what the benchmark measures).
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

export function longArticle(words) {
  const paragraphs = [];
  let count = 0;
  let statements = 0;
  for (let i = 0; count < words; i += 3) {
    const town = towns[Math.floor(i / sentences.length) % towns.length];
    const paragraph = [0, 1, 2].map((k) => sentences[(i + k) % sentences.length](i + k, town)).join(" ");
    statements += [0, 1, 2].filter((k) => [0, 3, 6, 9].includes((i + k) % sentences.length)).length;
    paragraphs.push(`<p>${paragraph}</p>`);
    count += paragraph.split(/\s+/).length;
  }
  return { words: count, statements, html: paragraphs.join("\n") };
}

export const LONG_WORDS = 7600;
export const LONG = longArticle(LONG_WORDS);
PAGES["/lang.html"] = page("Bilanz des Jahres", LONG.html);
// Statements of every kind the graphic draws: a thin rise on a large index (the magnifier),
// a fall in points with a computed start level, a share of people (icon arrays), a rise
// without levels, and a computed goal level. The page has its own dark colours.
export const MARKET_STATEMENTS = [
  { title: "Leitindex", amount: "+0,6\u00A0%", direction: "up", kind: "levels" },
  { title: "Zustimmung", amount: "\u22121\u00A0Prozentpunkt", direction: "down", kind: "levels" },
  { title: "Risiko einer Erkrankung", amount: "+0,1\u00A0Prozentpunkte", direction: "up", kind: "icons" },
  { title: "Zahl der Pendler", amount: "+8\u00A0%", direction: "up", kind: "amount" },
  { title: "Preis für Heizöl", amount: "+10\u00A0%", direction: "up", kind: "levels" },
];
PAGES["/boerse.html"] = page(
  "Börse, Umfragen und Preise",
  `<p>${filler[0]}</p>
<p>Der Leitindex stieg am Freitag um 0,6 Prozent auf 21.304,55 Punkte.</p>
<p>Die Zustimmung zur Regierung fiel im Mai um einen Prozentpunkt auf 31 Prozent.</p>
<p>${filler[1]}</p>
<p>Das Risiko einer Erkrankung stieg um 0,1 Prozentpunkte auf 0,4 Prozent.</p>
<p>Die Zahl der Pendler ist um 8 Prozent gestiegen.</p>
<p>Der Preis für Heizöl stieg von 90 Euro um 10 Prozent.</p>
<p>${filler[0]} ${filler[1]}</p>`,
).replace("</style>", "@media (prefers-color-scheme: dark){body{background:#16181b;color:#e8e8e8}a{color:#8ab4f8}}</style>");

export async function servePages(pages = PAGES) {
  const server = createServer((request, response) => {
    const body = pages[new URL(request.url, "http://127.0.0.1").pathname];
    response.writeHead(body ? 200 : 404, { "content-type": "text/html; charset=utf-8" });
    response.end(body ?? "nicht gefunden");
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}
