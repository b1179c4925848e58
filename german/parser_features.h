#pragma once

// Feature keys of the dependency parser: one set that scores the next move of
// a parse state and one that scores the label of an arc about to be made.
// Each word is reduced once to hashed atoms (form, tag, suffix, shape ...) so
// that a feature costs a few multiplications.

#include <cstdint>
#include <string>
#include <vector>

#include "german/transition_system.h"
#include "german/word_morphology.h"

namespace german {

struct ParserToken {
  std::uint64_t form = 0;  // lower-cased word
  std::uint64_t tag = 0;
  std::uint64_t suffix = 0;  // last three characters, lower-cased
  std::uint64_t shape = 0;   // capitalisation, digits, length class
  std::uint64_t lemma = 0;
  std::uint64_t coarse = 0;   // first letter of the tag, with punctuation kept apart
  Morphology morphology = 0;  // case, number, person from the dictionary
};

struct ParserInput {
  std::vector<ParserToken> tokens;  // the words, then the root
  // Running counts before each position, for "what lies between" features.
  std::vector<int> commas, verbs, conjunctions;
};

// `morphology` may be empty (no dictionary): every word then counts as unknown.
ParserInput prepare_parser_input(const std::vector<std::string>& words,
                                 const std::vector<std::string>& tags,
                                 const std::vector<std::string>& lemmas,
                                 const std::vector<Morphology>& morphology);

void move_features(const ParserInput& input, const ParseState& state,
                   std::vector<std::uint64_t>& out);

void label_features(const ParserInput& input, const ParseState& state, int head, int dependent,
                    std::vector<std::uint64_t>& out);

// The cases a phrase can be in: the word's own, narrowed by its first two left
// children (article, adjective) where they agree; 0 unknown, 16 the root.
std::uint64_t phrase_case(const ParserInput& input, const ParseState& state, int word);

// Whether a phrase's number fits a finite verb's third person: 0 unknown, 1 fits, 2 does not.
std::uint64_t number_fit(const ParserInput& input, int word, int verb);

}  // namespace german
