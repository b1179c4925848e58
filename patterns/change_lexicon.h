#pragma once

// The vocabulary of change: words of increase and decrease, verbs that state
// a change only with a change noun, false comparatives, directional words; and
// the base form of a Token as the rules want it (`lemmatize`), a lemma search
// within a Span (`find_lemma`) and the reduction of a compound to the change
// word it ends with (`decompound`). Tables are built once, in their order.

#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"
#include "patterns/word_table.h"

namespace quantivo {

// Word -> polarity (+1 increase, -1 decrease).
using PolarityTable = WordTable<int>;
// Verb infinitive -> label of the word naming what changes ("sb" or "oa").
using RoleTable = WordTable<std::string>;
// Verb -> (label of the change noun under it, pattern for the percent token's
// head text or label).
using PhrasalTable = WordTable<std::pair<std::string, std::string>>;

// Decrease verbs, then increase verbs.
const RoleTable& change_verbs();
// Increase words with +1, then decrease words with -1.
const PolarityTable& change_dictionary();

const PhrasalTable& phrasal_change_verbs();
const std::vector<std::string>& pseudo_comparatives();
const std::vector<std::string>& negative_adjectives();
const PolarityTable& directions();
const PolarityTable& directional_pp();

// A noun that names a rate (*Inflationsrate, Arbeitslosenquote, Teuerung,
// Rendite, Zinsen*), by its base form: what it is said to be is a level, not a
// change, though it may change itself (*die Inflationsrate stieg*).
bool is_rate_noun(std::string_view lemma);

// Membership in a word list (exact, case-sensitive).
bool contains(const std::vector<std::string>& words, std::string_view word);

// The base form of a Token for the rules; empty for an absent Token.
std::string lemmatize(MaybeToken token);

// Whether the verb phrase of `verb` is passive: its foot (vp_foot) is a past
// participle under a form of "werden", by the rules' base forms.
bool is_passive(Token verb);

// The first Token of the Span (ascending) whose lemma is a candidate, or, with
// compounds, whose lower-cased lemma ends with a lower-cased candidate.
MaybeToken find_lemma(const Document& document, const Span& span,
                      const std::vector<std::string>& candidates, bool with_compounds = false);
template <std::ranges::input_range Texts>
MaybeToken find_lemma(const Document& document, const Span& span, const Texts& candidates,
                      bool with_compounds = false) {
  return find_lemma(
      document, span,
      std::vector<std::string>(std::ranges::begin(candidates), std::ranges::end(candidates)),
      with_compounds);
}

// The change word a compound ends with, taking the first of the base forms (in
// their order) that qualifies; the word otherwise.
std::string decompound(std::string_view word, const std::vector<std::string>& base_forms);
std::string decompound(std::string_view word, const PolarityTable& base_forms);

}  // namespace quantivo
