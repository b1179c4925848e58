// @ts-check
// Colours of the graphic and the panel for a light and a dark page. "Black" figures are the
// ink colour of the mode, so they stand out on either background. Every colour that carries
// meaning meets WCAG 2.2 AA against the background: 4.5:1 for text (text, muted, up, down,
// neutral), 3:1 for the shapes (bars, figures, focus); the unit test checks it.
export const PALETTES = {
  light: {
    background: "#ffffff", border: "#c9cdd2", text: "#1b1b1b", muted: "#4f5660",
    affected: "#1b1b1b", others: "#8a929b", startBar: "#767e89", goalBar: "#1f5fbf",
    up: "#1a7f37", down: "#c0262d", neutral: "#4f5660", focus: "#1f5fbf",
  },
  dark: {
    background: "#202124", border: "#5f6368", text: "#f1f1f1", muted: "#bdc1c6",
    affected: "#f1f1f1", others: "#80868b", startBar: "#9aa0a6", goalBar: "#7cacf8",
    up: "#57c26f", down: "#ff8a80", neutral: "#bdc1c6", focus: "#8ab4f8",
  },
};

// Which colours are read as text, and which only as shapes.
export const TEXT_COLOURS = ["text", "muted", "up", "down", "neutral"];
export const SHAPE_COLOURS = ["affected", "others", "startBar", "goalBar", "focus"];

function luminance(hex) {
  const channels = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
  const [r, g, b] = channels.map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// The contrast ratio of two colours written #rrggbb, as WCAG defines it.
export function contrast(a, b) {
  const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (high + 0.05) / (low + 0.05);
}

export function paletteFor(view) {
  const dark = view?.matchMedia?.("(prefers-color-scheme: dark)")?.matches;
  return dark ? PALETTES.dark : PALETTES.light;
}
