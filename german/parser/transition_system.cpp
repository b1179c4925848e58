#include "german/parser/transition_system.h"

#include <stdexcept>

namespace german {

ParseState::ParseState(int words) { reset(words); }

void ParseState::reset(int words) {
  if (words < 0) throw std::invalid_argument("parse state: negative sentence length");
  words_ = words;
  front_ = 0;
  stack_.clear();
  stack_.reserve(words);
  words_at_.assign(words + 1, Word{});
}

void arc_ends(const ParseState& state, Move move, int& head, int& dependent) {
  dependent = state.stack(0);
  head = move == Move::left ? state.buffer(0) : state.stack(1);
}

bool ParseState::terminal() const { return stack_.empty() && front_ == words_; }

bool ParseState::allowed(Move move) const {
  switch (move) {
    case Move::shift:
      return front_ < words_;
    case Move::left:
      // The root takes only the last word left, so the result is one tree.
      return !stack_.empty() && (front_ < words_ || stack_.size() == 1);
    case Move::right:
      return stack_.size() >= 2;
  }
  return false;
}

void ParseState::apply(Move move, int label) {
  if (!allowed(move)) throw std::logic_error("parse state: move not allowed");
  switch (move) {
    case Move::shift:
      stack_.push_back(front_++);
      return;
    case Move::left:
      attach(front_, stack_.back(), label);
      stack_.pop_back();
      return;
    case Move::right: {
      int dependent = stack_.back();
      stack_.pop_back();
      attach(stack_.back(), dependent, label);
      return;
    }
  }
}

void ParseState::attach(int head, int dependent, int label) {
  words_at_[dependent].head = head;
  words_at_[dependent].label = label;
  Word& h = words_at_[head];
  if (label >= 0 && label < 64) h.child_labels |= std::uint64_t{1} << label;
  // Left moves add ever further-left children, right moves ever further-right ones.
  if (dependent < head) {
    h.left2 = h.left1;
    h.left1 = dependent;
    ++h.left_count;
  } else {
    h.right2 = h.right1;
    h.right1 = dependent;
    ++h.right_count;
  }
}

int ParseState::stack(int depth) const {
  int size = static_cast<int>(stack_.size());
  return depth < size ? stack_[size - 1 - depth] : -1;
}

int ParseState::buffer(int offset) const {
  int at = front_ + offset;
  return at <= words_ ? at : -1;
}

int ParseState::leftmost(int word, int rank) const {
  if (word < 0) return -1;
  return rank == 0 ? words_at_[word].left1 : words_at_[word].left2;
}

int ParseState::rightmost(int word, int rank) const {
  if (word < 0) return -1;
  return rank == 0 ? words_at_[word].right1 : words_at_[word].right2;
}

int move_cost(const ParseState& state, Move move, const std::vector<int>& gold_heads) {
  // Words on the stack and in the buffer have no head yet. A stacked word can
  // still get its head from the word just below it or from the buffer, and
  // from the root only while nothing lies below it, since the root takes the
  // last word alone. A move costs the gold arcs it makes unreachable.
  const auto& stack = state.stack_items();
  int front = state.buffer_front();
  int root = state.words();
  int cost = 0;
  if (move == Move::shift) {
    if (gold_heads[front] == root && !stack.empty()) ++cost;
    for (std::size_t i = 0; i < stack.size(); ++i) {
      int s = stack[i];
      if (gold_heads[front] == s && i + 1 != stack.size()) ++cost;
      if (gold_heads[s] == front) ++cost;
    }
    return cost;
  }
  int s0 = state.stack(0);
  int s1 = state.stack(1);
  int head = gold_heads[s0];
  bool head_in_buffer = head > front && (head < root || (head == root && s1 < 0));
  if (move == Move::left) {
    if ((s1 >= 0 && head == s1) || head_in_buffer) ++cost;
  } else {
    if (head >= front && head < root) ++cost;
  }
  for (int w = front; w < root; ++w)
    if (gold_heads[w] == s0) ++cost;
  return cost;
}

std::vector<Move> gold_moves(const std::vector<int>& gold_heads) {
  int words = static_cast<int>(gold_heads.size());
  std::vector<int> heads(gold_heads);
  heads.push_back(-1);
  ParseState state(words);
  std::vector<Move> moves;
  while (!state.terminal()) {
    Move chosen = Move::shift;
    for (Move move : {Move::left, Move::right, Move::shift}) {
      if (state.allowed(move) && move_cost(state, move, heads) == 0) {
        chosen = move;
        break;
      }
    }
    if (!state.allowed(chosen)) throw std::logic_error("gold moves: no move left");
    state.apply(chosen, -1);
    moves.push_back(chosen);
  }
  return moves;
}

bool is_projective(const std::vector<int>& heads) {
  int words = static_cast<int>(heads.size());
  for (int d = 0; d < words; ++d) {
    int h = heads[d];
    if (h < 0 || h >= words) continue;  // arcs from the root at the end never cross
    int lo = std::min(h, d), hi = std::max(h, d);
    for (int k = lo + 1; k < hi; ++k) {
      int up = k;
      for (int steps = 0; up >= 0 && up < words && up != h && steps <= words; ++steps)
        up = heads[up];
      if (up != h) return false;
    }
  }
  return true;
}

}  // namespace german
