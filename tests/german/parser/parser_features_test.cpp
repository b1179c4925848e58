#include "german/parser/parser_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace german {
namespace {

using Keys = std::vector<std::uint64_t>;

// A sentence of our own with repeated words and tags, so that different
// states often put equal words at the same places; its dictionary bits vary
// by word, so that templates on a phrase's case see what they read.
ParserInput sample_input() {
  std::vector<std::string> words = {"Der",     "Umsatz", "stieg", "im",     "Jahr",    "um", "5",
                                    "Prozent", ",",      "der",   "Gewinn", "fiel",    "um", "2",
                                    "Prozent", "und",    "die",   "Kosten", "stiegen", "."};
  std::vector<std::string> tags = {"ART", "NN",  "VVFIN", "APPRART", "NN",    "APPR", "CARD",
                                   "NN",  "$,",  "ART",   "NN",      "VVFIN", "APPR", "CARD",
                                   "NN",  "KON", "ART",   "NN",      "VVFIN", "$."};
  std::vector<Morphology> morphology;
  for (std::size_t i = 0; i < words.size(); ++i)
    morphology.push_back(static_cast<Morphology>((i * 0x9e37u) & 0x3fffu));
  return prepare_parser_input(words, tags, words, morphology);
}

// States reached by random allowed moves and labels, some with few labels so
// that equal children show up under different histories.
std::vector<ParseState> random_states(int words, int runs) {
  std::mt19937 random(7);
  std::vector<ParseState> states;
  for (int run = 0; run < runs; ++run) {
    ParseState state(words);
    while (!state.terminal()) {
      states.push_back(state);
      Move move = kMoves[random() % kMoveCount];
      if (!state.allowed(move)) continue;
      state.apply(move, move == Move::shift ? -1 : static_cast<int>(1 + random() % 3));
    }
  }
  return states;
}

Keys sorted(Keys keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Checks that a part's keys follow from its part key, and that the parts
// together are all templates. Returns how many states shared a part key with
// an earlier state but differed elsewhere (so that the check saw something).
template <typename PartKey, typename Features>
void check_parts(const std::vector<FeaturePart>& parts, PartKey part_key, Features features,
                 const std::vector<ParseState>& states) {
  for (FeaturePart part : parts) {
    SCOPED_TRACE(static_cast<int>(part));
    std::map<std::uint64_t, Keys> seen;
    int shared = 0;
    for (const ParseState& state : states) {
      FeatureKeys keys;
      features(state, keys, part);
      EXPECT_FALSE(keys.keys.empty());
      auto [known, fresh] = seen.try_emplace(part_key(state, part), keys.keys);
      if (!fresh) {
        ++shared;
        EXPECT_EQ(known->second, keys.keys);
      }
    }
    EXPECT_GT(shared, 50);
  }
  for (const ParseState& state : states) {
    FeatureKeys all, part_keys, rest;
    features(state, all, FeaturePart::all);
    Keys joined;
    for (FeaturePart part : parts) {
      features(state, part_keys, part);
      joined.insert(joined.end(), part_keys.keys.begin(), part_keys.keys.end());
    }
    features(state, rest, FeaturePart::rest);
    joined.insert(joined.end(), rest.keys.begin(), rest.keys.end());
    ASSERT_EQ(sorted(joined), sorted(all.keys));
  }
}

TEST(ParserFeatures, MovePartsFollowFromTheirKeys) {
  ParserInput input = sample_input();
  auto states = random_states(static_cast<int>(input.tokens.size()) - 1, 300);
  check_parts(
      {FeaturePart::positions, FeaturePart::buffer_words, FeaturePart::s0_words,
       FeaturePart::s0_b0_words, FeaturePart::stack_words, FeaturePart::s0_children,
       FeaturePart::s0_children_with_neighbours, FeaturePart::s1_children, FeaturePart::b0_children,
       FeaturePart::phrase_cases},
      [](const ParseState& state, FeaturePart part) { return move_part_key(state, part); },
      [&](const ParseState& state, FeatureKeys& keys, FeaturePart part) {
        move_features(input, state, keys, part);
      },
      states);
}

TEST(ParserFeatures, LabelPartsFollowFromTheirKeysAndComeInTemplateOrder) {
  ParserInput input = sample_input();
  std::vector<ParseState> arcs;  // states whose s0 can take a head
  for (const ParseState& state : random_states(static_cast<int>(input.tokens.size()) - 1, 300))
    if (state.allowed(Move::right)) arcs.push_back(state);
  std::vector<FeaturePart> parts = {FeaturePart::dependent_word, FeaturePart::positions,
                                    FeaturePart::dependent_children, FeaturePart::head_children};
  auto ends = [](const ParseState& state) { return std::pair(state.stack(1), state.stack(0)); };
  check_parts(
      parts,
      [&](const ParseState& state, FeaturePart part) {
        auto [head, dependent] = ends(state);
        return label_part_key(state, head, dependent, part);
      },
      [&](const ParseState& state, FeatureKeys& keys, FeaturePart part) {
        auto [head, dependent] = ends(state);
        label_features(input, state, head, dependent, keys, part);
      },
      arcs);
  // Label weights are summed in template order, so the parts must follow each other.
  for (const ParseState& state : arcs) {
    auto [head, dependent] = ends(state);
    FeatureKeys all, part_keys;
    label_features(input, state, head, dependent, all);
    Keys joined;
    for (FeaturePart part : parts) {
      label_features(input, state, head, dependent, part_keys, part);
      joined.insert(joined.end(), part_keys.keys.begin(), part_keys.keys.end());
    }
    ASSERT_EQ(joined, Keys(all.keys.begin(), all.keys.begin() + joined.size()));
  }
}

TEST(ParserFeatures, FingerprintTellsKeyListsApart) {
  ParserInput input = sample_input();
  auto states = random_states(static_cast<int>(input.tokens.size()) - 1, 20);
  std::map<std::uint64_t, Keys> seen;
  for (const ParseState& state : states) {
    FeatureKeys keys;
    move_features(input, state, keys);
    Keys plain;
    move_features(input, state, plain);
    EXPECT_EQ(keys.keys, plain);
    auto [known, fresh] = seen.try_emplace(keys.fingerprint, keys.keys);
    if (!fresh) {
      EXPECT_EQ(known->second, keys.keys);
    }
  }
  EXPECT_GT(seen.size(), 100u);
}

}  // namespace
}  // namespace german
