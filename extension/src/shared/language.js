// @ts-check
// Whether a page is German: the language its author declared (<html lang>), or, where it
// declares none, a simple test of its text: German articles are full of a few short words
// ("und", "der", "die", "nicht") that other languages rarely use.

const GERMAN_WORDS = new Set([
  "der", "die", "das", "und", "ist", "nicht", "mit", "auf", "für", "von", "den", "dem", "des", "sich",
  "auch", "eine", "einen", "einer", "wird", "werden", "wurde", "sind", "nach", "bei", "aus", "noch",
  "über", "wie", "oder", "aber", "zum", "zur", "im", "vom", "dass", "sie", "er", "es", "hat", "haben",
]);

/** The language part of a language tag ("de" of "de-AT"), or "" when none is given. @param {string | null | undefined} tag */
export function primaryLanguage(tag) {
  return String(tag ?? "").trim().toLowerCase().split(/[-_]/)[0] ?? "";
}

/** Whether a text reads as German: enough of its words are common German ones. @param {string} text */
export function looksGerman(text) {
  const words = String(text).toLowerCase().match(/\p{L}+/gu)?.slice(0, 2000) ?? [];
  if (words.length < 20) return true; // too little to tell: let the host decide
  const german = words.filter((word) => GERMAN_WORDS.has(word)).length;
  return german / words.length >= 0.08;
}

/**
 * Whether the page is German: its declared language where it has one, else its text.
 * @param {string | null | undefined} declared @param {string} text
 */
export function isGermanPage(declared, text) {
  const language = primaryLanguage(declared);
  if (language) return language === "de" || language === "gsw";
  return looksGerman(text);
}
