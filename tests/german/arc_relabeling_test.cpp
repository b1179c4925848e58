#include "german/arc_relabeling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(ArcRelabeling, SecondSubjectOfAVerbBecomesItsObject) {
  std::unordered_set<std::uint64_t> keys;
  Perceptron trained = train_relabeler(clauses(), kRelabel, 10, keys);
  std::vector<std::uint64_t> all(keys.begin(), keys.end());
  WeightTable model = WeightTable::build(trained, all, 0.0f);

  TrainingTree tree = clause("Händler", "zahlt", "Preis");
  ParseState wrong = finished_state(tree.heads, {kNk, kSb, kRoot, kNk, kSb});
  EXPECT_EQ(relabel_tree(tree.input, wrong, model, kRelabel),
            (std::vector<int>{kNk, kSb, kRoot, kNk, kOa}));

  // Labels outside the set stay, whatever the model thinks of them.
  ParseState lifted = finished_state(tree.heads, {kNk, kSb, kRoot, kNk, kLifted});
  EXPECT_EQ(relabel_tree(tree.input, lifted, model, kRelabel)[4], kLifted);

  // Without a trained model nothing is clearly surer: the parser's labels stay.
  EXPECT_EQ(relabel_tree(tree.input, wrong, WeightTable(), kRelabel),
            (std::vector<int>{kNk, kSb, kRoot, kNk, kSb}));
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
