// German test pages, served from 127.0.0.1 by the browser test itself.
import { createServer } from "node:http";

const page = (title, body) =>
  `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>${title}</title>
<style>body{font:17px/1.6 Georgia,serif;max-width:40em;margin:2em auto;padding:0 1em}</style></head>
<body><header><nav><a href="/">Startseite</a> · <a href="/">Wirtschaft</a></nav></header>
<main><article><h1>${title}</h1>${body}</article></main><footer>© Neustädter Anzeiger</footer></body></html>`;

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
