#include "german/parser/arc_relabeling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "german/training/relabeling_training.h"
#include "german/training/weight_table_builder.h"

namespace german {
namespace {

// Label classes of these tests; "oa|sb" stands for a lift-marked label.
enum Label { kRoot, kSb, kOa, kNk, kLifted };
const std::vector<bool> kRelabel = {false, true, true, true, false};

// "<article> <noun> <verb> <article> <noun>": subject, then object in the accusative.
TrainingTree clause(const std::string& subject, const std::string& verb,
                    const std::string& object) {
  const Morphology nominative = 1, accusative = 1 << 6;
  TrainingTree tree;
  tree.input = prepare_parser_input({"der", subject, verb, "den", object},
                                    {"ART", "NN", "VVFIN", "ART", "NN"}, {},
                                    {nominative, nominative, 0, accusative, accusative});
  tree.heads = {1, 2, 5, 4, 2};
  tree.labels = {kNk, kSb, kRoot, kNk, kOa};
  return tree;
}

std::vector<TrainingTree> clauses() {
  std::vector<TrainingTree> trees;
  for (const char* verb : {"sieht", "kauft", "sucht", "hat"})
    for (const char* noun : {"Mann", "Plan", "Kurs"}) trees.push_back(clause("Kunde", verb, noun));
  return trees;
}

// A parser that labels every noun of these clauses "sb": the second look
// learns from its trees that the one after the verb, in the accusative, is the object.
TEST(ArcRelabeling, LearnsToMendTheParsersLabels) {
  Perceptron trained(5);
  std::unordered_set<std::uint64_t> keys;
  for (int epoch = 0; epoch < 5; ++epoch) {
    for (const TrainingTree& tree : clauses()) {
      ParseState parsed = finished_state(tree.heads, {kNk, kSb, kRoot, kNk, kSb});
      learn_relabeling(trained, tree, parsed, kRelabel, keys);
    }
  }
  trained.average();
  std::vector<std::uint64_t> all(keys.begin(), keys.end());
  WeightTable model = build_weight_table(trained, all, 0.0f);

  TrainingTree tree = clause("Händler", "zahlt", "Preis");
  ParseState wrong = finished_state(tree.heads, {kNk, kSb, kRoot, kNk, kSb});
  EXPECT_EQ(relabel_tree(tree.input, wrong, model, kRelabel),
            (std::vector<int>{kNk, kSb, kRoot, kNk, kOa}));

  // Labels outside the set stay, whatever the model thinks of them.
  ParseState lifted = finished_state(tree.heads, {kNk, kSb, kRoot, kNk, kLifted});
  EXPECT_EQ(relabel_tree(tree.input, lifted, model, kRelabel)[4], kLifted);

  // An untrained model is never surer than the parser.
  EXPECT_EQ(relabel_tree(tree.input, wrong, WeightTable(), kRelabel),
            (std::vector<int>{kNk, kSb, kRoot, kNk, kSb}));
}

// Arcs with the wrong head teach nothing: their label is wrong either way.
// (Only "sb" and "oa" are open here, and an untrained model guesses "sb".)
TEST(ArcRelabeling, LearnsNothingFromArcsWithTheWrongHead) {
  const std::vector<bool> subject_or_object = {false, true, true, false, false};
  Perceptron trained(5);
  std::unordered_set<std::uint64_t> keys;
  TrainingTree tree = clauses().front();
  ParseState parsed = finished_state({1, 2, 5, 4, 1}, {kNk, kSb, kRoot, kNk, kSb});
  learn_relabeling(trained, tree, parsed, subject_or_object, keys);
  EXPECT_TRUE(keys.empty());
  parsed = finished_state({1, 2, 5, 4, 2}, {kNk, kSb, kRoot, kNk, kSb});
  learn_relabeling(trained, tree, parsed, subject_or_object, keys);
  EXPECT_FALSE(keys.empty());
}

TEST(ArcRelabeling, FinishedStateHoldsTheTree) {
  ParseState state = finished_state({1, 2, 5, 4, 2}, {kNk, kSb, kRoot, kNk, kOa});
  ASSERT_TRUE(state.terminal());
  EXPECT_EQ(state.head(4), 2);
  EXPECT_EQ(state.label(4), kOa);
  EXPECT_EQ(state.head(2), state.root());
  EXPECT_EQ(state.leftmost(4, 0), 3);
}

}  // namespace
}  // namespace german
