/*
 * Holds beam_parse to the trees of a plainer beam built here, and tests label ranking and the
 * decision cache on their own. Random walks through the parser's moves over a few fixed sentences
 * update two perceptrons, one for moves and one for arc labels, which are then turned into weight
 * tables. Both beams parse those sentences with the same tables and must agree on every head and
 * label, so the weights need not make linguistic sense.
 */
#include "german/parser/beam_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "german/model/perceptron.h"
#include "german/parser/decision_cache.h"
#include "german/training/weight_table_builder.h"

namespace german {
namespace {

// Sentences of our own, with words and tags that repeat within and across them.
std::vector<ParserInput> sample_inputs() {
  std::vector<std::vector<std::string>> words = {
      {"Der", "Umsatz", "stieg", "um", "5", "Prozent", "."},
      {"Der", "Gewinn", "der", "Firma", "fiel", "im", "Jahr", "um", "2", "Prozent", ",", "die",
       "Kosten", "stiegen", "und", "der", "Umsatz", "sank", "."},
      {"Die", "Preise", "stiegen", "."},
  };
  std::vector<std::vector<std::string>> tags = {
      {"ART", "NN", "VVFIN", "APPR", "CARD", "NN", "$."},
      {"ART", "NN", "ART", "NN", "VVFIN", "APPRART", "NN", "APPR", "CARD", "NN", "$,", "ART", "NN",
       "VVFIN", "KON", "ART", "NN", "VVFIN", "$."},
      {"ART", "NN", "VVFIN", "$."},
  };
  // A supertagger's guesses for some sentences, so that those templates are scored too.
  std::vector<std::vector<std::string>> supertags = {
      {"nk>", "sb>", "ROOT", "mo<", "nk>", "nk<", "punct<"},
      {},
      {"nk>", "oa>", "ROOT", "punct<"},
  };
  std::vector<ParserInput> inputs;
  for (std::size_t s = 0; s < words.size(); ++s)
    inputs.push_back(prepare_parser_input(words[s], tags[s], words[s], {}, supertags[s]));
  return inputs;
}

// The tokens hold one entry more than the sentence has words, hence the minus one.
int word_count(const ParserInput& input) { return static_cast<int>(input.tokens.size()) - 1; }

// Weight tables from perceptrons updated at random on the features of states
// the sentences reach, so that every part of the templates carries weights.
struct RandomModel {
  WeightTable moves, arc_labels;
};

// Needs at least two labels, since label draws take a remainder by labels - 1. The fixed seed
// repeats the same sequence of draws on each run.
RandomModel random_model(const std::vector<ParserInput>& inputs, int labels) {
  std::mt19937 random(3);
  Perceptron moves(kMoveCount), arc_labels(labels);
  std::vector<std::uint64_t> move_keys, label_keys, features;
  for (int run = 0; run < 40; ++run) {
    for (const ParserInput& input : inputs) {
      ParseState state(word_count(input));
      while (!state.terminal()) {
        move_features(input, state, features);
        // The two classes are drawn apart from the move taken below, so the weights don't depend
        // on the path; they may also be equal.
        moves.update(features, static_cast<int>(random() % kMoveCount),
                     static_cast<int>(random() % kMoveCount));
        move_keys.insert(move_keys.end(), features.begin(), features.end());
        Move move = kMoves[random() % kMoveCount];
        // A move that isn't allowed leaves the state as it is, so the next round updates the same
        // features again and draws another move.
        if (!state.allowed(move)) continue;
        int label = -1;
        if (move != Move::shift) {
          int head, dependent;
          arc_ends(state, move, head, dependent);
          // With 12 labels this gives 1 to 11: class 0, the root label, is never drawn.
          label = static_cast<int>(1 + random() % (labels - 1));
          // Arcs from the root add no label weights, though they are still applied to the state.
          if (head != state.root()) {
            label_features(input, state, head, dependent, features);
            arc_labels.update(features, label, static_cast<int>(1 + random() % (labels - 1)));
            label_keys.insert(label_keys.end(), features.begin(), features.end());
          }
        }
        state.apply(move, label);
      }
    }
  }
  moves.average();
  arc_labels.average();
  return {build_weight_table(moves, move_keys, 0.0f),
          build_weight_table(arc_labels, label_keys, 0.0f)};
}

// The same beam with every decision scored from all its features.
ParseState plain_beam_parse(const ParserInput& input, const RandomModel& model, int width) {
  TrainingScorer<WeightTable> scorer(model.moves, model.arc_labels, model.arc_labels.classes());
  scorer.start(input);
  // The search starts from a single hypothesis with nothing attached, whatever the width.
  std::vector<Hypothesis> beam{Hypothesis{ParseState(word_count(input))}}, next;
  std::vector<Candidate> candidates;
  // The front hypothesis stands for the beam: its state ends the loop and is the parse returned.
  for (std::size_t step = 0; !beam.front().state.terminal(); ++step) {
    advance(beam, next, scorer, width, nullptr, step, candidates);
    beam.swap(next);
  }
  return beam.front().state;
}

TEST(BeamSearch, KeptPartScoresGiveTheParsesOfPlainScoring) {
  auto inputs = sample_inputs();
  RandomModel model = random_model(inputs, 12);
  // Each sentence twice and in turn, so that what one sentence kept must not leak into the next.
  for (int width : {1, 3, 8}) {
    for (int pass = 0; pass < 2; ++pass) {
      for (const ParserInput& input : inputs) {
        SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(word_count(input)) +
                     " words");
        ParseState want = plain_beam_parse(input, model, width);
        ParseState got = beam_parse(input, word_count(input), model.moves, model.arc_labels, width);
        // Stops here if the parse is unfinished, as comparing its heads and labels would then say
        // little.
        ASSERT_TRUE(got.terminal());
        for (int w = 0; w < word_count(input); ++w) {
          EXPECT_EQ(got.head(w), want.head(w)) << "word " << w;
          EXPECT_EQ(got.label(w), want.label(w)) << "word " << w;
        }
      }
    }
  }
}

TEST(BeamSearch, RankLabelsKeepsTheTwoBestOtherThanRootEarlierFirstOnTies) {
  struct Case {
    std::vector<float> scores;
    LabelChoices want;
  };
  // In the first case label 0 scores highest at 9 but is passed over, leaving 2 and 3. The
  // all-negative case shows that scores below zero still rank. In the fourth, label 4 wins and the
  // tie at 1.0 goes to label 1. With only one label besides the root, the second place stays at -1
  // with score 0.
  std::vector<Case> cases = {
      {{9.0f, 1.0f, 3.0f, 2.0f}, {{{2, 3.0f}, {3, 2.0f}}}},
      {{0.0f, 2.0f, 2.0f, 1.0f}, {{{1, 2.0f}, {2, 2.0f}}}},
      {{0.0f, -1.0f, -3.0f, -2.0f}, {{{1, -1.0f}, {3, -2.0f}}}},
      {{0.0f, 1.0f, 1.0f, 1.0f, 5.0f}, {{{4, 5.0f}, {1, 1.0f}}}},
      {{0.0f, 4.0f}, {{{1, 4.0f}, {-1, 0.0f}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(rank_labels(c.scores), c.want);
}

TEST(DecisionCache, KeepsValuesThroughGrowthAndForgetsThemOnClear) {
  DecisionCache<int> cache;
  // Values include the round, so one left over from before a clear would be off by one. The keys
  // start at 0, which must work as a key like the rest.
  for (int round = 0; round < 3; ++round) {
    for (std::uint64_t key = 0; key < 1000; ++key) {
      auto [value, fresh] = cache.find_or_add(key * 7919);
      ASSERT_TRUE(fresh);
      *value = static_cast<int>(key) + round;
    }
    EXPECT_EQ(cache.size(), 1000u);
    for (std::uint64_t key = 0; key < 1000; ++key) {
      auto [value, fresh] = cache.find_or_add(key * 7919);
      ASSERT_FALSE(fresh);
      EXPECT_EQ(*value, static_cast<int>(key) + round);
    }
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
  }
  // Room made ahead keeps earlier values where they are.
  cache.make_room(3);
  // This pointer is held across two more insertions and written through afterwards; the room made
  // for three entries is what keeps it valid.
  int* first = cache.find_or_add(1).first;
  cache.find_or_add(2);
  cache.find_or_add(3);
  *first = 42;
  EXPECT_EQ(*cache.find_or_add(1).first, 42);
}

}  // namespace
}  // namespace german
