// What the reader is told when an analysis goes wrong. Each kind of failure has one German
// text; `command` is shown apart from the text, ready to copy.

export const INSTALL_COMMAND = "tools/install-host.sh";

const texts = {
  missing: {
    text:
      "Das Hilfsprogramm von quantivo ist nicht installiert. Bauen Sie es im quantivo-Ordner " +
      "(tools/build.sh build), melden Sie es mit diesem Befehl beim Browser an und starten Sie " +
      "den Browser danach neu:",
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
  "no-access": {
    text: "Diese Seite darf quantivo nicht lesen (zum Beispiel Seiten des Browsers selbst).",
  },
};

// The warning beside the marks when the host had to leave out the end of the answer.
export const CUT_WARNING =
  "Der Artikel ist sehr lang: Die Antwort stieß an die Grenze des Browsers von 1 MiB. " +
  "Markiert sind nur die Aussagen aus dem ersten Teil.";

export function messageFor(kind) {
  return texts[kind] ?? texts.crashed;
}

// The browsers' own words for a closed native port, mapped to our kinds. Chromium and Firefox
// word them differently; anything unknown counts as a crash.
const disconnectReasons = [
  [/not found|no such native application|forbidden/i, "missing"],
  [/exceeds the limit|error when communicating/i, "too-large"],
];

export function kindOfDisconnect(reason) {
  for (const [pattern, kind] of disconnectReasons) if (pattern.test(reason ?? "")) return kind;
  return "crashed";
}
