#pragma once

// Case, number and person of a word form as the full-form dictionary gives
// them, folded over all its readings into one bit set. The parser reads them
// to tell subjects from objects and a genitive attribute from a modifier,
// where the form alone is ambiguous ("den", "Umsatz") or rare.
//
//   Morphology m = lexicon.morphology("dem");   // dative singular
//   cases(m)                                    // kDative
//   sentence_morphology(lexicon, {"Der", "Umsatz", "stieg"})

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace german {

class Lexicon;

// Bits 0-7: case x number of nouns, articles, pronouns, adjectives and the
// case a preposition governs (both numbers); bits 8-13: person x number of
// finite verbs. 0: unknown or none of these.
using Morphology = std::uint16_t;

inline constexpr unsigned kNominative = 1, kGenitive = 2, kDative = 4, kAccusative = 8;

// The bits of one dictionary tag such as "ART:DEF:DAT:SIN:MAS" or "VER:3:PLU:PRT:NON".
Morphology morphology_of_tag(std::string_view dictionary_tag);

// The four-bit case set (kNominative ... kAccusative) of a bit set.
inline unsigned cases(Morphology m) {
  unsigned singular = m & 0x55u, plural = (m >> 1) & 0x55u;
  unsigned both = singular | plural;  // case c at bit 2c
  return (both & 1u) | ((both >> 1) & 2u) | ((both >> 2) & 4u) | ((both >> 3) & 8u);
}

// Plural bit set of the case x number part: 1 singular, 2 plural, 3 either.
inline unsigned numbers(Morphology m) {
  return ((m & 0x55u) != 0 ? 1u : 0u) | ((m & 0xaau) != 0 ? 2u : 0u);
}

// The finite-verb part: 6 bits, person 1-3 x singular/plural.
inline unsigned persons(Morphology m) { return (m >> 8) & 0x3fu; }

// Bits per word; a word missing from the dictionary is tried with its first
// letter lower-cased (sentence starts) and as the last part of a hyphenated compound.
std::vector<Morphology> sentence_morphology(const Lexicon& lexicon,
                                            const std::vector<std::string>& words);

}  // namespace german
