// @ts-check
// The graphic of one record, drawn as SVG with DOM calls only (the record's texts are page
// and host data: they go in as text, never as markup). From the top: title and the words of
// the article, then the change itself (arrow and signed amount, large), then by the plan of
// graphic-plan.js the levels before and after: bars from zero with a magnifier, or icon
// arrays for shares of people, each with the difference set apart.
import { graphicPlan } from "./graphic-plan.js";
import { changeOf, statementInWords } from "../shared/change.js";
import { changesTextOf, displayText, titleOf } from "../shared/statements.js";

const SVG = "http://www.w3.org/2000/svg";
const WIDTH = 340;
const PAD = 12;
const INNER = WIDTH - 2 * PAD;
const HALF = (WIDTH - 3 * PAD) / 2;
const FONT = "system-ui, -apple-system, 'Segoe UI', Roboto, sans-serif";

function element(doc, name, attributes = {}, text) {
  const node = doc.createElementNS(SVG, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (text !== undefined) node.textContent = text;
  return node;
}

// Splits a text into lines of at most `width` characters, at blanks where possible.
export function wrapText(text, width) {
  const lines = [];
  let line = "";
  for (const word of String(text).split(/[ \t\n\r]+/).filter(Boolean)) {
    for (let rest = word; rest; ) {
      const candidate = line ? `${line} ${rest}` : rest;
      if (candidate.length <= width) {
        line = candidate;
        rest = "";
      } else if (line) {
        lines.push(line);
        line = "";
      } else {
        lines.push(rest.slice(0, width));
        rest = rest.slice(width);
      }
    }
  }
  if (line) lines.push(line);
  return lines;
}

// Writes wrapped lines from y on; returns the y below them.
function textLines(parent, doc, text, { x, y, width, size, weight = 400, fill, anchor = "start", style = "" }) {
  const lineHeight = Math.round(size * 1.3);
  for (const line of wrapText(text, Math.floor(width / (size * 0.55)))) {
    y += lineHeight;
    const attributes = { x, y: y - Math.round(size * 0.3), "font-size": size, "font-weight": weight, "font-family": FONT, fill, "text-anchor": anchor };
    if (style) attributes["font-style"] = style;
    parent.append(element(doc, "text", attributes, line));
  }
  return y;
}

const CAPTION_WORDS = [[/\bStartlevel\b/g, "vorher"], [/\bZiellevel\b/g, "nachher"]];
const DEFAULT_CAPTIONS = { start: "vorher", goal: "nachher", black: "Betroffene", grey: "andere" };

// A caption as the reader knows it: the host's Startlevel and Ziellevel are vorher and nachher.
export function captionOf(record, which) {
  let caption = displayText(record[`${which}_caption`]).trim() || DEFAULT_CAPTIONS[which];
  for (const [word, replacement] of CAPTION_WORDS) caption = caption.replace(word, replacement);
  return caption;
}

const COMPUTED = "errechnet";

// Arrow and signed amount, the largest thing in the graphic; the word under it says the
// direction, so that colour is never the only sign of it.
function changeRow(svg, doc, y, change, palette) {
  const fill = palette[change.direction ?? "neutral"];
  const x = PAD + 18;
  const shape = {
    up: `M${x} ${y + 2}l18 20h-10v20h-16v-20h-10z`,
    down: `M${x} ${y + 42}l18 -20h-10v-20h-16v20h-10z`,
    none: `M${x - 16} ${y + 17}h32v8h-32z`,
  }[change.direction ?? "none"];
  svg.append(element(doc, "path", { d: shape, fill, "data-quantivo-arrow": change.direction ?? "none" }));
  const group = element(doc, "g", { "data-quantivo-amount": "" });
  const amount = change.amount || change.word;
  // Large, but within the width: about 0.62 em a character in bold digits and letters.
  const size = Math.max(16, Math.min(30, Math.floor((WIDTH - PAD - x - 30) / (amount.length * 0.62))));
  group.append(element(doc, "text", { x: x + 30, y: y + 30, "font-size": size, "font-weight": 700, "font-family": FONT, fill }, amount));
  group.append(element(doc, "text", { x: x + 30, y: y + 47, "font-size": 13, "font-family": FONT, fill: palette.muted }, change.word));
  svg.append(group);
  return y + 54;
}

// "vorher  21.177,49 Punkte  errechnet" on one line (wrapped when long).
function levelLine(parent, doc, y, caption, level, palette, width = INNER, x = PAD) {
  y = textLines(parent, doc, caption, { x, y, width, size: 12, fill: palette.muted });
  y = textLines(parent, doc, level?.text ?? "–", { x, y, width, size: 15, weight: 700, fill: palette.text });
  if (level?.computed) {
    y = textLines(parent, doc, `${COMPUTED}, nicht im Artikel`, { x, y, width, size: 12, fill: palette.muted, style: "italic" });
  }
  return y;
}

const BAR = 14;

// A zigzag edge: the bar goes on to the left of the window, down to zero.
function breakEdge(x, y, height) {
  const step = height / 4;
  return `M${x} ${y}l4 ${step}l-4 ${step}l4 ${step}l-4 ${step}`;
}

// Two bars from zero on one scale; on the after bar the difference in the colour of the
// direction: a filled piece for what was added, an outlined one for what went away. When the
// difference is thinner than a few pixels, a magnifier below shows the ends of both bars,
// says how much it enlarges, and a frame on the full bars shows where it looks.
function bars(svg, doc, y, record, change, plan, palette) {
  const { bars: scale } = plan;
  const group = element(doc, "g", { "data-quantivo-bars": "" });
  svg.append(group);
  const colour = palette[change.direction ?? "neutral"];
  const rows = [];
  for (const [which, level] of [["start", change.start], ["goal", change.goal]]) {
    const half = element(doc, "g", { "data-quantivo-half": which });
    group.append(half);
    y = levelLine(half, doc, y, captionOf(record, which), level, palette) + 3;
    if (scale) {
      rows.push({ which, y, half });
      y += BAR + 6;
    }
  }
  if (!scale) return y;
  const xOf = (share) => PAD + share * INNER;
  const low = Math.min(scale.start, scale.goal);
  const high = Math.max(scale.start, scale.goal);
  for (const { which, y: top, half } of rows) {
    const share = scale[which];
    const bar = element(doc, "g", { "data-quantivo-bar": share.toFixed(4) });
    bar.append(element(doc, "rect", { x: PAD, y: top, width: Math.max(share > 0 ? 1 : 0, share * INNER), height: BAR, fill: which === "start" ? palette.startBar : palette.goalBar }));
    half.append(bar);
  }
  const goalRow = rows[1];
  if (high > low) {
    const piece = scale.goal >= scale.start
      ? element(doc, "rect", { x: xOf(low), y: goalRow.y, width: Math.max(1, (high - low) * INNER), height: BAR, fill: colour })
      : element(doc, "rect", { x: xOf(low) + 0.75, y: goalRow.y + 0.75, width: Math.max(1, (high - low) * INNER - 1.5), height: BAR - 1.5, fill: "none", stroke: colour, "stroke-width": 1.5, "stroke-dasharray": "3 2" });
    piece.setAttribute("data-quantivo-difference", "");
    group.append(piece);
  }
  group.append(element(doc, "line", { x1: PAD + 0.5, x2: PAD + 0.5, y1: rows[0].y - 2, y2: goalRow.y + BAR + 2, stroke: palette.text }));
  y += 2;
  if (scale.zoom) y = magnifier(group, doc, y, rows, scale, colour, palette);
  return y;
}

function magnifier(group, doc, y, rows, scale, colour, palette) {
  const { zoom } = scale;
  const xOf = (share) => PAD + share * INNER;
  const inWindow = (share) => PAD + ((share - zoom.from) / (zoom.to - zoom.from)) * INNER;
  const lens = element(doc, "g", { "data-quantivo-zoom": zoom.factor });
  group.append(lens);
  // Where the magnifier looks, on the full bars, and lines down to it.
  const frameLeft = Math.max(PAD, xOf(zoom.from));
  const frameRight = Math.min(WIDTH - PAD + 4, Math.max(xOf(zoom.to), frameLeft + 4));
  const frameTop = rows[0].y - 3;
  const frameBottom = rows[1].y + BAR + 3;
  lens.append(element(doc, "rect", { x: frameLeft, y: frameTop, width: frameRight - frameLeft, height: frameBottom - frameTop, fill: "none", stroke: palette.text, "stroke-width": 1 }));
  const top = y + 16;
  lens.append(element(doc, "path", { d: `M${frameLeft} ${frameBottom}L${PAD} ${top}M${frameRight} ${frameBottom}L${WIDTH - PAD} ${top}`, stroke: palette.muted, "stroke-width": 1, fill: "none", "stroke-dasharray": "2 2" }));
  let rowTop = top + 4;
  for (const { which } of rows) {
    const share = scale[which];
    const end = Math.max(PAD, Math.min(WIDTH - PAD, inWindow(share)));
    lens.append(element(doc, "rect", { x: PAD, y: rowTop, width: end - PAD, height: BAR, fill: which === "start" ? palette.startBar : palette.goalBar }));
    lens.append(element(doc, "path", { d: breakEdge(PAD, rowTop, BAR), stroke: palette.background, "stroke-width": 2.5, fill: "none" }));
    rowTop += BAR + 4;
  }
  const low = inWindow(Math.min(scale.start, scale.goal));
  const high = inWindow(Math.max(scale.start, scale.goal));
  const goalTop = top + 4 + BAR + 4;
  lens.append(scale.goal >= scale.start
    ? element(doc, "rect", { x: low, y: goalTop, width: high - low, height: BAR, fill: colour })
    : element(doc, "rect", { x: low + 0.75, y: goalTop + 0.75, width: high - low - 1.5, height: BAR - 1.5, fill: "none", stroke: colour, "stroke-width": 1.5, "stroke-dasharray": "3 2" }));
  lens.append(element(doc, "rect", { x: PAD - 4, y: top, width: INNER + 8, height: rowTop - top, fill: "none", stroke: palette.border, rx: 3 }));
  return textLines(lens, doc, `Lupe: die Enden der Balken ${zoom.factor}-fach vergrößert (links abgeschnitten)`, { x: PAD, y: rowTop + 2, width: INNER, size: 12, fill: palette.muted });
}

// A person: head and shoulders in a cell of the given size.
function figure(doc, x, y, size, paint) {
  const group = element(doc, "g", paint);
  group.append(element(doc, "circle", { cx: x + size / 2, cy: y + size * 0.25, r: size * 0.2 }));
  group.append(element(doc, "path", { d: `M${x + size * 0.15} ${y + size * 0.95}v-${size * 0.25}a${size * 0.35} ${size * 0.3} 0 0 1 ${size * 0.7} 0v${size * 0.25}z` }));
  return group;
}

// One figure per person; in the after array, those whose state changed are in the colour of
// the direction: filled when they came in, outlined when they went out.
function iconArray(doc, x, y, figures, black, palette, changed = null) {
  const columns = figures === 1000 ? 40 : 10;
  const cell = HALF / columns;
  const group = element(doc, "g", { "data-quantivo-figures": figures, "data-quantivo-black": black });
  for (let i = 0; i < figures; i++) {
    const cx = x + (i % columns) * cell;
    const cy = y + Math.floor(i / columns) * cell;
    let paint = { fill: i < black ? palette.affected : palette.others };
    const inDifference = changed && i >= changed.from && i < changed.to;
    if (inDifference) {
      paint = changed.added ? { fill: changed.colour } : { fill: "none", stroke: changed.colour, "stroke-width": figures === 1000 ? 0.8 : 1.2 };
    }
    const node = figures === 1000
      ? element(doc, "rect", { x: cx + 0.4, y: cy + 0.4, width: cell - 0.8, height: cell - 0.8, ...paint })
      : figure(doc, cx, cy, cell, paint);
    if (inDifference) node.setAttribute("data-quantivo-difference", "");
    group.append(node);
  }
  return { node: group, height: Math.ceil(figures / columns) * cell };
}

function legend(svg, doc, y, entries, palette) {
  let x = PAD;
  for (const { caption, paint } of entries) {
    const width = 24 + caption.length * 6.6;
    if (x > PAD && x + width > WIDTH - PAD) {
      x = PAD;
      y += 18;
    }
    svg.append(element(doc, "rect", { x: x + 0.75, y: y + 3.75, width: 9.5, height: 9.5, ...paint }));
    svg.append(element(doc, "text", { x: x + 14, y: y + 12, "font-size": 12, "font-family": FONT, fill: palette.muted }, caption));
    x += width;
  }
  return y + 18;
}

function icons(svg, doc, y, record, change, plan, palette) {
  const colour = palette[change.direction ?? "neutral"];
  const sides = [
    { which: "start", x: PAD, level: change.start, black: plan.start },
    { which: "goal", x: 2 * PAD + HALF, level: change.goal, black: plan.goal },
  ];
  // Captions and level texts first, each side as tall as the taller one, so that the
  // pictures below start on one line.
  const below = sides.map((side) => {
    side.group = element(doc, "g", { "data-quantivo-half": side.which });
    svg.append(side.group);
    return levelLine(side.group, doc, y, captionOf(record, side.which), side.level, palette, HALF, side.x);
  });
  const top = Math.max(...below) + 6;
  const added = plan.goal > plan.start;
  const changed = plan.goal === plan.start ? null : { from: Math.min(plan.start, plan.goal), to: Math.max(plan.start, plan.goal), added, colour };
  let height = 0;
  for (const side of sides) {
    const picture = iconArray(doc, side.x, top, plan.figures, side.black, palette, side.which === "goal" ? changed : null);
    side.group.append(picture.node);
    height = Math.max(height, picture.height);
  }
  const entries = [
    { caption: displayText(record.black_caption) || DEFAULT_CAPTIONS.black, paint: { fill: palette.affected } },
    { caption: displayText(record.grey_caption) || DEFAULT_CAPTIONS.grey, paint: { fill: palette.others } },
  ];
  if (changed) {
    const count = changed.to - changed.from;
    entries.push({
      caption: added ? `${count} mehr` : `${count} weniger`,
      paint: added ? { fill: colour } : { fill: "none", stroke: colour, "stroke-width": 1.5 },
    });
  }
  return legend(svg, doc, top + height + 6, entries, palette);
}

function differenceLine(svg, doc, y, change, palette) {
  if (!change.difference) return y;
  const group = element(doc, "g", { "data-quantivo-difference-text": "" });
  svg.append(group);
  y = textLines(group, doc, `Unterschied: ${change.difference.text} (${COMPUTED})`, { x: PAD, y: y + 2, width: INNER, size: 13, weight: 700, fill: palette[change.difference.direction ?? "neutral"] });
  return y;
}

// The name a screen reader gives the graphic: the statement in words, title first.
export function accessibleName(record) {
  return statementInWords(titleOf(record), changeOf(record));
}

export function drawGraphic(doc, record, palette) {
  const plan = graphicPlan(record);
  const change = changeOf(record);
  const svg = element(doc, "svg", { width: WIDTH, role: "img", "aria-label": accessibleName(record), "data-quantivo-graphic": plan.kind });
  // The description is what the name does not say: the article's own words.
  svg.append(element(doc, "desc", {}, `Im Artikel: „${changesTextOf(record)}“`));
  let y = PAD - 4;
  y = textLines(svg, doc, titleOf(record), { x: PAD, y, width: INNER, size: 16, weight: 700, fill: palette.text });
  y = textLines(svg, doc, `„${changesTextOf(record)}“`, { x: PAD, y, width: INNER, size: 13, fill: palette.muted }) + 6;
  y = changeRow(svg, doc, y, change, palette);
  if (plan.kind === "icons") {
    y = icons(svg, doc, y + 4, record, change, plan, palette);
    y = differenceLine(svg, doc, y, change, palette);
  } else if (plan.kind === "levels") {
    y = bars(svg, doc, y, record, change, plan, palette);
    y = differenceLine(svg, doc, y, change, palette);
  } else if (change.start || change.goal) {
    // One level only: its text, computed or quoted, without a picture.
    const [which, level] = change.start ? ["start", change.start] : ["goal", change.goal];
    y = levelLine(svg, doc, y, captionOf(record, which), level, palette);
  }
  const height = Math.ceil(y + PAD);
  svg.setAttribute("height", height);
  svg.setAttribute("viewBox", `0 0 ${WIDTH} ${height}`);
  return svg;
}
