// @ts-check
// What the reader is told when an analysis goes wrong or has to wait. Each kind of failure has
// one German text; `help` names a page of the extension that explains more, and `command` is
// a developer's way out, shown apart from the text (folded away), ready to copy.

// How a developer registers a host built from the source tree.
export const INSTALL_COMMAND = "tools/build.sh build && tools/install_host.sh";
// The extension's page on installing the host (the "Installing it" section of the docs).
export const INSTALL_HELP = "help/install.html";

/** @type {Record<string, { text: string, help?: string, command?: string }>} */
const texts = {
  missing: {
    text:
      "quantivo braucht ein kleines Hilfsprogramm auf diesem Rechner, das die Artikel auswertet, " +
      "und dieses ist nicht installiert. Installieren Sie das Paket „quantivo“ und starten Sie " +
      "den Browser danach neu.",
    help: INSTALL_HELP,
    command: INSTALL_COMMAND,
  },
  crashed: {
    text:
      "Das Hilfsprogramm von quantivo ist während der Analyse abgestürzt. Beim nächsten Versuch " +
      "wird es neu gestartet.",
  },
  timeout: {
    text:
      "Das Hilfsprogramm von quantivo hat nicht rechtzeitig geantwortet. Bitte versuchen Sie es " +
      "gleich noch einmal.",
  },
  "too-large": {
    text:
      "Die Antwort des Hilfsprogramms war größer als die 1 MiB, die der Browser annimmt, und ging " +
      "verloren. Der Artikel ist zu lang für eine Analyse.",
  },
  "no-article": { text: "Auf dieser Seite hat quantivo keinen Artikeltext gefunden." },
  "not-german": {
    text: "Diese Seite ist nicht auf Deutsch. quantivo erkennt nur Aussagen in deutschen Texten.",
  },
  "no-access": {
    text: "Diese Seite darf quantivo nicht lesen (zum Beispiel Seiten des Browsers selbst).",
  },
};

// Shown while an automatic analysis waits for the article to arrive.
export const WAITING_TEXT = "Artikel wird noch geladen …";

// The warning beside the marks when the host left records out to stay within the browser's
// 1 MiB limit for one message (its answer says "truncated" and how many).
/** @param {number | null} leftOut */
export function cutWarning(leftOut) {
  const how = leftOut === null ? "Einige Aussagen fehlen" : `${leftOut} ${leftOut === 1 ? "Aussage fehlt" : "Aussagen fehlen"}`;
  return (
    `Die Liste ist unvollständig: ${how}. Der Artikel ist so lang, dass die Antwort an die ` +
    "Grenze des Browsers von 1 MiB stieß; markiert sind die übrigen."
  );
}

/** @param {string} kind */
export function messageFor(kind) {
  return texts[kind] ?? texts.crashed;
}

// The browsers' own words for a closed native port, mapped to our kinds. Chromium and Firefox
// word them differently; anything unknown counts as a crash.
/** @type {Array<[RegExp, string]>} */
const disconnectReasons = [
  [/not found|no such native application|forbidden/i, "missing"],
  [/exceeds the limit|error when communicating/i, "too-large"],
];

/** @param {string | null | undefined} reason */
export function kindOfDisconnect(reason) {
  for (const [pattern, kind] of disconnectReasons) if (pattern.test(reason ?? "")) return kind;
  return "crashed";
}
