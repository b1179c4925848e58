/*
 * Tests a shift, left and right parser state against hand-made trees. Shift moves the front of the
 * buffer to the stack, left hangs the top of the stack on the buffer's front, and right hangs it
 * on the word below it. The root stands behind the last word, at position n, where the trees write
 * -1. gold_moves turns a tree into moves for ParseState, and move_cost is compared with an
 * exhaustive search over the moves that can follow.
 */
#include "german/parser/transition_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace german {
namespace {

// Hand-made trees, 0-based heads with -1 at the root.
const std::vector<std::vector<int>> kProjectiveTrees = {
    {-1},
    {1, -1},
    {-1, 0},
    {1, 2, -1, 2},              // det noun verb object
    {1, 3, 3, -1, 5, 3, 3},     // subject, modifier, verb, PP, final punctuation
    {2, 2, 4, 4, -1, 6, 4, 4},  // a chain on each side of the root
    {-1, 0, 1, 2, 3, 4},        // right-branching
    {1, 2, 3, 4, 5, -1},        // left-branching
};

// Rewrites -1 as n, the root's position in a ParseState, so that heads compare directly: {1, -1}
// becomes {1, 2}.
std::vector<int> state_heads(const std::vector<int>& gold) {
  int n = static_cast<int>(gold.size());
  std::vector<int> heads;
  for (int h : gold) heads.push_back(h < 0 ? n : h);
  return heads;
}

TEST(TransitionSystem, StaticOracleRebuildsEveryProjectiveTree) {
  for (const auto& tree : kProjectiveTrees) {
    SCOPED_TRACE(::testing::PrintToString(tree));
    ASSERT_TRUE(is_projective(tree));
    int n = static_cast<int>(tree.size());
    ParseState state(n);
    for (Move move : gold_moves(tree)) state.apply(move, 3);
    ASSERT_TRUE(state.terminal());
    // Each word is shifted once and attached once, so four words take eight moves.
    EXPECT_EQ(static_cast<int>(gold_moves(tree).size()), 2 * n);
    for (int w = 0; w < n; ++w) EXPECT_EQ(state.head(w), tree[w] < 0 ? n : tree[w]);
  }
}

TEST(TransitionSystem, RootTakesOnlyTheLastWordOnTheStack) {
  ParseState state(2);
  state.apply(Move::shift, -1);
  state.apply(Move::shift, -1);
  EXPECT_FALSE(state.allowed(Move::shift));  // the buffer holds only the root
  EXPECT_FALSE(state.allowed(Move::left));   // two words still on the stack
  EXPECT_TRUE(state.allowed(Move::right));
  // Word 1 gets head 0 and leaves the stack; with one word left, the root may now take it.
  state.apply(Move::right, 5);
  EXPECT_TRUE(state.allowed(Move::left));
  state.apply(Move::left, 0);
  EXPECT_TRUE(state.terminal());
  EXPECT_EQ(state.head(1), 0);
  EXPECT_EQ(state.label(1), 5);
  EXPECT_EQ(state.head(0), 2);
  EXPECT_THROW(state.apply(Move::shift, -1), std::logic_error);
}

TEST(TransitionSystem, KeepsChildrenNearestFirstAndTheirLabels) {
  // Words 0 1 2 3 4: 0 and 1 hang left of 2, 3 and 4 right of it.
  ParseState state(5);
  const std::vector<std::pair<Move, int>> moves = {
      {Move::shift, -1}, {Move::shift, -1}, {Move::left, 2},   {Move::left, 1}, {Move::shift, -1},
      {Move::shift, -1}, {Move::right, 3},  {Move::shift, -1}, {Move::right, 4}};
  for (auto [move, label] : moves) state.apply(move, label);
  // Index 0 is the outermost child and higher indexes go inwards: of the left children 0 and 1,
  // word 0 comes first.
  EXPECT_EQ(state.leftmost(2, 0), 0);
  EXPECT_EQ(state.leftmost(2, 1), 1);
  EXPECT_EQ(state.rightmost(2, 0), 4);
  EXPECT_EQ(state.rightmost(2, 1), 3);
  EXPECT_EQ(state.left_count(2), 2);
  EXPECT_EQ(state.right_count(2), 2);
  // One bit per label: labels 1 to 4 set bits 1 to 4, and bit 0 stays clear.
  EXPECT_EQ(state.child_labels(2), 0b11110u);
  EXPECT_EQ(state.leftmost(4, 0), -1);
}

// The most gold arcs any sequence of moves can still build from a state.
int best_reachable(const ParseState& state, const std::vector<int>& gold,
                   std::map<std::string, int>& memo) {
  if (state.terminal()) {
    int right = 0;
    for (int w = 0; w < state.words(); ++w) right += state.head(w) == gold[w];
    return right;
  }
  // Stack, buffer front and heads settle what can still be built; labels are left out since only
  // heads are counted. The gold tree isn't in the key either, so a memo must not be shared between
  // trees.
  std::string key;
  for (int s : state.stack_items()) key += std::to_string(s) + ",";
  key += "|" + std::to_string(state.buffer_front()) + "|";
  for (int w = 0; w < state.words(); ++w) key += std::to_string(state.head(w)) + ",";
  if (auto found = memo.find(key); found != memo.end()) return found->second;
  int best = 0;
  for (Move move : {Move::shift, Move::left, Move::right}) {
    if (!state.allowed(move)) continue;
    ParseState next = state;
    next.apply(move, 0);
    best = std::max(best, best_reachable(next, gold, memo));
  }
  memo[key] = best;
  return best;
}

TEST(TransitionSystem, MoveCostIsTheExactLossOfReachableArcs) {
  // Exact for projective trees (crossing arcs are lifted before training), also
  // off the gold path and where the root's single dependent is at stake.
  std::vector<std::vector<int>> trees = kProjectiveTrees;
  trees.push_back({-1, 2, 0, 2, 0, 0});
  trees.push_back({3, 3, 3, -1, 3, 3});
  // A fixed seed gives the same walks on each run.
  std::mt19937 random(7);
  for (const auto& tree : trees) {
    SCOPED_TRACE(::testing::PrintToString(tree));
    std::vector<int> gold = state_heads(tree);
    std::map<std::string, int> memo;
    for (int walk = 0; walk < 30; ++walk) {
      ParseState state(static_cast<int>(tree.size()));
      while (!state.terminal()) {
        int here = best_reachable(state, gold, memo);
        std::vector<Move> allowed;
        for (Move move : {Move::shift, Move::left, Move::right}) {
          if (!state.allowed(move)) continue;
          allowed.push_back(move);
          ParseState next = state;
          next.apply(move, 0);
          // If four gold arcs are reachable here and three after the move, its cost must be 1.
          EXPECT_EQ(move_cost(state, move, gold), here - best_reachable(next, gold, memo))
              << "move " << static_cast<int>(move) << " at stack size " << state.stack_size()
              << ", buffer front " << state.buffer_front();
        }
        // Picks any allowed move, whatever its cost, so later states may already have lost gold
        // arcs.
        state.apply(allowed[random() % allowed.size()], 0);
      }
    }
  }
}

TEST(TransitionSystem, RecognisesCrossingArcs) {
  EXPECT_TRUE(is_projective({1, 3, 3, -1, 5, 3, 3}));
  EXPECT_FALSE(is_projective({2, 3, -1, 2, 1}));  // 1->4 crosses 2->3
  // Arc 3->0 runs over positions 0 to 3 and 4->1 over 1 to 4, so they cross.
  EXPECT_FALSE(is_projective({3, 4, 0, -1, 3, 1}));
}

}  // namespace
}  // namespace german
