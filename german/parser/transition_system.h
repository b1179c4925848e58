#pragma once

// The arc-hybrid transition system with the root as an extra word at the end
// of the buffer. The root may take a dependent only when that dependent is the
// last word on the stack, so every terminal state holds exactly one tree.
// move_cost() is the dynamic oracle: how many arcs of a projective gold tree a
// move makes unreachable.

#include <array>
#include <cstdint>
#include <vector>

namespace german {

enum class Move : std::uint8_t { shift, left, right };
inline constexpr int kMoveCount = 3;
// Every move, indexed by its value (the classes of the move model).
inline constexpr std::array<Move, kMoveCount> kMoves = {Move::shift, Move::left, Move::right};

// Everything per word lives in one array and the stack in another, so that
// copying a state (as a beam does for every hypothesis kept) is two plain
// copies into buffers that are already there.
class ParseState {
 public:
  explicit ParseState(int words = 0);
  // The start state of a sentence of `words` words, reusing the buffers.
  void reset(int words);

  int words() const { return words_; }
  int root() const { return words_; }  // the artificial root's position
  bool terminal() const;
  bool allowed(Move move) const;
  // Applies an allowed move; `label` is stored on the arc a left or right move makes.
  void apply(Move move, int label);

  // Stack from the top (depth 0) and buffer from the front (offset 0); -1 when absent.
  int stack(int depth) const;
  int buffer(int offset) const;
  int stack_size() const { return static_cast<int>(stack_.size()); }
  const std::vector<int>& stack_items() const { return stack_; }
  int buffer_front() const { return front_; }

  // The tree built so far: head -1 while a word has none; the root word's head is root().
  int head(int word) const { return words_at_[word].head; }
  int label(int word) const { return words_at_[word].label; }
  // Nearest-first children: leftmost(w, 0) is w's leftmost child, (w, 1) the next one.
  int leftmost(int word, int rank) const;
  int rightmost(int word, int rank) const;
  int left_count(int word) const { return words_at_[word].left_count; }
  int right_count(int word) const { return words_at_[word].right_count; }
  // Bit l set when a child of the word carries label l (labels below 64).
  std::uint64_t child_labels(int word) const { return words_at_[word].child_labels; }

 private:
  struct Word {
    int head = -1, label = -1;
    int left1 = -1, left2 = -1, right1 = -1, right2 = -1;  // nearest-first children
    int left_count = 0, right_count = 0;
    std::uint64_t child_labels = 0;
  };
  void attach(int head, int dependent, int label);

  int words_ = 0;
  int front_ = 0;
  std::vector<int> stack_;
  std::vector<Word> words_at_;  // the words, then the root
};

// The head and the dependent of the arc a left or right move makes.
void arc_ends(const ParseState& state, Move move, int& head, int& dependent);

// Gold arcs a move loses; gold_heads[w] is w's head, the root word's is words().
int move_cost(const ParseState& state, Move move, const std::vector<int>& gold_heads);

// The moves that build a projective gold tree (the static oracle, for tests and checks).
std::vector<Move> gold_moves(const std::vector<int>& gold_heads);

// True when no two arcs of the tree cross (the root at the end of the sentence).
bool is_projective(const std::vector<int>& heads);

}  // namespace german
