#pragma once

// Feature keys of the dependency parser: one set that scores the next move of
// a parse state and one that scores the label of an arc about to be made.
// Each word is reduced once to hashed atoms (form, tag, suffix, shape ...) so
// that a feature costs a few multiplications.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "german/lemmatizer/word_morphology.h"
#include "german/parser/transition_system.h"

namespace german {

struct ParserToken {
  std::uint64_t form = 0;  // lower-cased word
  std::uint64_t tag = 0;
  std::uint64_t suffix = 0;  // last three characters, lower-cased
  std::uint64_t shape = 0;   // capitalisation, digits, length class
  std::uint64_t lemma = 0;
  std::uint64_t coarse = 0;    // first letter of the tag, with punctuation kept apart
  Morphology morphology = 0;   // case, number, person from the dictionary
  std::uint64_t supertag = 0;  // guessed label and side of the head (supertags.h)
};

struct ParserInput {
  std::vector<ParserToken> tokens;  // the words, then the root
  bool supertags = false;           // the tokens carry a supertagger's guesses
  // Running counts before each position, for "what lies between" features.
  std::vector<int> commas, verbs, conjunctions;
};

// `morphology` may be empty (no dictionary): every word then counts as unknown.
// `supertags` may be empty (a parser without supertagger).
ParserInput prepare_parser_input(const std::vector<std::string>& words,
                                 const std::vector<std::string>& tags,
                                 const std::vector<std::string>& lemmas,
                                 const std::vector<Morphology>& morphology,
                                 const std::vector<std::string>& supertags = {});

// The parts of a decision's templates, by what their keys read of the parse
// state. A beam parse sums each part's weights apart and keeps the sum by the
// part's key for the rest of the sentence, since a beam's hypotheses share
// most parts. Moves: the words at b0..b3 alone, at s0 alone, at s0 and b0..,
// at s0..s2, the other templates on positions only (`positions`), and the
// templates that also read the children of s0 (alone, or with its
// neighbours), of s1 or of b0, and the case of the phrases at s0, s1 and b0.
// Labels: the dependent alone, `positions` (head and dependent), then the
// templates that read the dependent's children, then those on the head's
// (with the case of the dependent's phrase), in this order, since label
// weights are floats summed in template order. Templates not (yet) sorted into
// a part are `rest`.
enum class FeaturePart : std::uint8_t {
  rest,
  all,
  positions,
  buffer_words,
  s0_words,
  s0_b0_words,
  stack_words,
  s0_children,
  s0_children_with_neighbours,
  s1_children,
  b0_children,
  phrase_cases,
  dependent_word,
  dependent_children,
  head_children,
};

inline constexpr int kFeatureParts = 15;
constexpr std::uint32_t part_bit(FeaturePart part) { return 1u << static_cast<int>(part); }

// The keys of one decision, and a fingerprint of them taken as they are made.
struct FeatureKeys {
  std::vector<std::uint64_t> keys;
  std::uint64_t fingerprint = 0;
};
using PartKeys = std::array<FeatureKeys, kFeatureParts>;

void move_features(const ParserInput& input, const ParseState& state,
                   std::vector<std::uint64_t>& out);
// Several parts in one pass: out[p] gets the keys of part p for each part_bit(p) in `parts`.
void move_features(const ParserInput& input, const ParseState& state, PartKeys& out,
                   std::uint32_t parts);
void move_features(const ParserInput& input, const ParseState& state, FeatureKeys& out,
                   FeaturePart which = FeaturePart::all);

void label_features(const ParserInput& input, const ParseState& state, int head, int dependent,
                    std::vector<std::uint64_t>& out);
void label_features(const ParserInput& input, const ParseState& state, int head, int dependent,
                    PartKeys& out, std::uint32_t parts);
void label_features(const ParserInput& input, const ParseState& state, int head, int dependent,
                    FeatureKeys& out, FeaturePart which = FeaturePart::all);

// A key for everything the templates of one part read of the state: equal
// keys, equal feature keys of that part (up to hash collisions).
std::uint64_t move_part_key(const ParseState& state, FeaturePart part);
std::uint64_t label_part_key(const ParseState& state, int head, int dependent, FeaturePart part);

// True when some move (or label) templates are in no part but `rest`.
bool has_rest_templates(bool labels);

// The cases a phrase can be in: the word's own, narrowed by its first two left
// children (article, adjective) where they agree; 0 unknown, 16 the root.
std::uint64_t phrase_case(const ParserInput& input, const ParseState& state, int word);

// Whether a phrase's number fits a finite verb's third person: 0 unknown, 1 fits, 2 does not.
std::uint64_t number_fit(const ParserInput& input, int word, int verb);

}  // namespace german
