// The graphic of one record, drawn as SVG with DOM calls only (the record's texts are page
// and host data: they go in as text, never as markup). Top: title and changes text; below,
// by the plan of graphic-plan.js, two halves (start and goal) with icon arrays or bars, or
// the percentage with an arrow.
import { graphicPlan } from "./graphic-plan.js";
import { DIRECTION_WORDS, changesTextOf, displayText, titleOf } from "../shared/statements.js";

const SVG = "http://www.w3.org/2000/svg";
const WIDTH = 340;
const PAD = 12;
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
  for (const word of String(text).split(/\s+/).filter(Boolean)) {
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
function textLines(svg, doc, text, { x, y, width, size, weight = 400, fill, anchor = "start" }) {
  const lineHeight = Math.round(size * 1.3);
  for (const line of wrapText(text, Math.floor(width / (size * 0.55)))) {
    y += lineHeight;
    svg.append(element(doc, "text", { x, y: y - Math.round(size * 0.3), "font-size": size, "font-weight": weight, "font-family": FONT, fill, "text-anchor": anchor }, line));
  }
  return y;
}

// A person: head and shoulders in a cell of the given size.
function figure(doc, x, y, size, fill) {
  const group = element(doc, "g", { fill });
  group.append(element(doc, "circle", { cx: x + size / 2, cy: y + size * 0.25, r: size * 0.2 }));
  group.append(element(doc, "path", { d: `M${x + size * 0.15} ${y + size * 0.95}v-${size * 0.25}a${size * 0.35} ${size * 0.3} 0 0 1 ${size * 0.7} 0v${size * 0.25}z` }));
  return group;
}

function iconArray(doc, x, y, figures, black, palette) {
  const columns = figures === 1000 ? 40 : 10;
  const cell = HALF / columns;
  const group = element(doc, "g", { "data-quantivo-figures": figures, "data-quantivo-black": black });
  for (let i = 0; i < figures; i++) {
    const cx = x + (i % columns) * cell;
    const cy = y + Math.floor(i / columns) * cell;
    const fill = i < black ? palette.affected : palette.others;
    group.append(figures === 1000
      ? element(doc, "rect", { x: cx + 0.4, y: cy + 0.4, width: cell - 0.8, height: cell - 0.8, fill })
      : figure(doc, cx, cy, cell, fill));
  }
  return { node: group, height: Math.ceil(figures / columns) * cell };
}

const BAR_HEIGHT = 110;

function bar(doc, x, y, share, fill) {
  const height = share > 0 ? Math.max(1, share * BAR_HEIGHT) : 0;
  const group = element(doc, "g", { "data-quantivo-bar": share.toFixed(3) });
  group.append(element(doc, "rect", { x: x + HALF / 2 - 28, y: y + BAR_HEIGHT - height, width: 56, height, fill, rx: 2 }));
  return { node: group, height: BAR_HEIGHT };
}

function legend(svg, doc, y, record, palette) {
  let x = PAD;
  for (const [caption, fill] of [[captionOf(record, "black"), palette.affected], [captionOf(record, "grey"), palette.others]]) {
    svg.append(element(doc, "rect", { x, y: y + 3, width: 10, height: 10, fill }));
    const label = element(doc, "text", { x: x + 14, y: y + 12, "font-size": 12, "font-family": FONT, fill: palette.muted }, caption);
    svg.append(label);
    x += 24 + caption.length * 7;
  }
  return y + 18;
}

const DEFAULT_CAPTIONS = { start: "Startlevel", goal: "Ziellevel", black: "Betroffene", grey: "andere" };

function captionOf(record, which) {
  return displayText(record[`${which}_caption`]) || DEFAULT_CAPTIONS[which];
}

function halves(svg, doc, y, record, plan, palette) {
  const sides = [
    { x: PAD, caption: captionOf(record, "start"), level: displayText(record.start_level_text), amount: plan.start, fill: palette.startBar, part: "start" },
    { x: 2 * PAD + HALF, caption: captionOf(record, "goal"), level: displayText(record.goal_level_text), amount: plan.goal, fill: palette.goalBar, part: "goal" },
  ];
  // Captions and level texts first, each side as tall as the taller one, so that the
  // pictures below start on one line.
  const below = sides.map((side) => {
    const group = element(doc, "g", { "data-quantivo-half": side.part });
    svg.append(group);
    side.group = group;
    const afterCaption = textLines(group, doc, side.caption, { x: side.x, y, width: HALF, size: 12, fill: palette.muted });
    return textLines(group, doc, side.level, { x: side.x, y: afterCaption, width: HALF, size: 14, weight: 700, fill: palette.text });
  });
  const top = Math.max(...below) + 6;
  let height = 0;
  for (const side of sides) {
    const picture = plan.kind === "icons"
      ? iconArray(doc, side.x, top, plan.figures, side.amount, palette)
      : bar(doc, side.x, top, side.amount, side.fill);
    side.group.append(picture.node);
    height = Math.max(height, picture.height);
  }
  let end = top + height;
  if (plan.kind === "bars") {
    svg.append(element(doc, "line", { x1: PAD, x2: WIDTH - PAD, y1: end + 0.5, y2: end + 0.5, stroke: palette.border }));
  }
  if (plan.kind === "icons") end = legend(svg, doc, end + 6, record, palette);
  return end;
}

function arrow(svg, doc, y, plan, palette) {
  const fill = palette[plan.direction ?? "neutral"];
  const cx = WIDTH / 2 - 70;
  const shape = {
    up: `M${cx} ${y + 4}l22 28h-13v28h-18v-28h-13z`,
    down: `M${cx} ${y + 60}l22 -28h-13v-28h-18v28h-13z`,
    null: `M${cx - 22} ${y + 32}h44`,
  }[plan.direction ?? "null"];
  svg.append(element(doc, "path", { d: shape, fill, stroke: fill, "stroke-width": plan.direction ? 0 : 6, "data-quantivo-arrow": plan.direction ?? "none" }));
  svg.append(element(doc, "text", { x: cx + 36, y: y + 42, "font-size": 26, "font-weight": 700, "font-family": FONT, fill }, plan.percent));
  svg.append(element(doc, "text", { x: cx + 36, y: y + 60, "font-size": 12, "font-family": FONT, fill: palette.muted }, DIRECTION_WORDS[plan.direction]));
  return y + 68;
}

export function accessibleName(record) {
  const parts = [`${titleOf(record)}: ${changesTextOf(record)}`];
  const start = displayText(record.start_level_text);
  const goal = displayText(record.goal_level_text);
  if (start || goal) parts.push(`${captionOf(record, "start")} ${start || "–"}, ${captionOf(record, "goal")} ${goal || "–"}`);
  return parts.join(". ");
}

export function drawGraphic(doc, record, palette) {
  const plan = graphicPlan(record);
  const svg = element(doc, "svg", { width: WIDTH, role: "img", "aria-label": accessibleName(record), "data-quantivo-graphic": plan.kind });
  svg.append(element(doc, "title", {}, accessibleName(record)));
  let y = PAD - 4;
  y = textLines(svg, doc, titleOf(record), { x: PAD, y, width: WIDTH - 2 * PAD, size: 16, weight: 700, fill: palette.text });
  y = textLines(svg, doc, changesTextOf(record), { x: PAD, y, width: WIDTH - 2 * PAD, size: 13, fill: palette.muted }) + 8;
  y = plan.kind === "arrow" ? arrow(svg, doc, y, plan, palette) : halves(svg, doc, y, record, plan, palette);
  const height = Math.ceil(y + PAD);
  svg.setAttribute("height", height);
  svg.setAttribute("viewBox", `0 0 ${WIDTH} ${height}`);
  return svg;
}
