// Colours of the graphic for a light and a dark page. "Black" figures are the ink colour of
// the mode, so they stand out on either background; the legend uses the same colours.
export const PALETTES = {
  light: {
    background: "#ffffff", border: "#c9cdd2", text: "#1b1b1b", muted: "#4f5660",
    affected: "#1b1b1b", others: "#c4c8cc", startBar: "#7d8590", goalBar: "#1f5fbf",
    up: "#1a7f37", down: "#c0262d", neutral: "#4f5660", focus: "#1f5fbf",
  },
  dark: {
    background: "#202124", border: "#4a4d52", text: "#f1f1f1", muted: "#b8bcc2",
    affected: "#f1f1f1", others: "#5c6066", startBar: "#9aa0a6", goalBar: "#7cacf8",
    up: "#57c26f", down: "#ff7b72", neutral: "#b8bcc2", focus: "#7cacf8",
  },
};

export function paletteFor(view) {
  const dark = view?.matchMedia?.("(prefers-color-scheme: dark)")?.matches;
  return dark ? PALETTES.dark : PALETTES.light;
}
