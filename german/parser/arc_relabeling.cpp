/*
 * Scores the labels of a finished tree again, leaving its heads untouched. relabel_tree collects
 * each head's children and each word's phrase case once, then turns each open arc into feature
 * keys, scores them with the weight table and takes the best label marked in `relabel`.
 * finished_state builds such a tree's state from plain head and label lists by replaying the
 * oracle's moves.
 */
#include "german/parser/arc_relabeling.h"

#include <algorithm>

namespace german {

// Returns -1 when no label is allowed; of equal scores the lowest label wins. `allowed` must cover
// each index of `scores`.
int best_allowed_label(const std::vector<float>& scores, const std::vector<bool>& allowed) {
  int best = -1;
  for (int l = 0; l < static_cast<int>(scores.size()); ++l)
    if (allowed[l] && (best < 0 || scores[l] > scores[best])) best = l;
  return best;
}

bool open_to_relabel(const ParseState& state, int word, const std::vector<bool>& relabel) {
  // The head tests come first so that the label of a word without a head is never used as an
  // index.
  return state.head(word) >= 0 && state.head(word) != state.root() && relabel[state.label(word)];
}

FinishedTree::FinishedTree(const ParserInput& input, const ParseState& state)
    : state(state), children(state.words() + 1) {
  // Words are visited in ascending order, so each child list is sorted, which the nearest-sibling
  // search in relabel_features relies on.
  for (int w = 0; w < state.words(); ++w) {
    if (state.head(w) >= 0) children[state.head(w)].push_back(w);
    phrase_cases.push_back(phrase_case(input, state, w));
  }
}

ParseState finished_state(const std::vector<int>& heads, const std::vector<int>& labels) {
  int n = static_cast<int>(heads.size());
  std::vector<int> oracle_heads(heads);
  // gold_moves gets -1 for the root's arc: with three words, a head of 3 becomes -1.
  for (int& h : oracle_heads)
    if (h == n) h = -1;
  ParseState state(n);
  for (Move move : gold_moves(oracle_heads)) {
    int label = -1;
    if (move != Move::shift) {
      int head, dependent;
      // Must be asked before apply, since the arc's ends depend on the state the move starts from.
      arc_ends(state, move, head, dependent);
      label = labels[dependent];
    }
    state.apply(move, label);
  }
  return state;
}

// The word must have a head, which indexes both the tokens and the child lists.
void relabel_features(const ParserInput& input, const FinishedTree& tree, int word,
                      std::vector<std::uint64_t>& out) {
  const ParseState& state = tree.state;
  out.clear();
  std::uint64_t templ = 0;
  auto add = [&](auto... values) {
    // The running number keeps templates with equal values apart. Inserting or reordering add
    // calls changes later keys, which then no longer match trained weights.
    std::uint64_t key = 0x2545f4914f6cdd1dULL * ++templ;
    ((key = mix_key(key, static_cast<std::uint64_t>(values))), ...);
    out.push_back(key);
  };
  int head = state.head(word);
  const ParserToken& d = input.tokens[word];
  const ParserToken& h = input.tokens[head];
  std::uint64_t dir = word < head ? 1 : 2;
  std::uint64_t dist = std::min(std::abs(head - word), 6);
  std::uint64_t d_case = tree.phrase_cases[word];
  std::uint64_t fit = number_fit(input, word, head);
  // Siblings: every label but the word's own, and the nearest on each side.
  std::uint64_t siblings = 0, nominative_sibling = 0;
  int left = -1, right = -1;
  for (int s : tree.children[head]) {
    if (s == word) continue;
    // A set of labels, not a count: two siblings with one label set one bit, and labels from 63 up
    // share the last.
    siblings |= std::uint64_t{1} << std::min(state.label(s), 63);
    nominative_sibling |= tree.phrase_cases[s] == 1;
    // With children 1, 3, 6, 8 and word 6, left ends at 3 and right stays at 8.
    if (s < word) left = s;
    if (s > word && right < 0) right = s;
  }
  // The shift by 2 leaves 0 to mean no sibling, even beside a label of -1.
  std::uint64_t left_label = left >= 0 ? state.label(left) + 2 : 0;
  std::uint64_t right_label = right >= 0 ? state.label(right) + 2 : 0;
  int grand = head < state.words() ? state.head(head) : -1;
  std::uint64_t head_label = head < state.words() ? state.label(head) + 2 : 1;
  std::uint64_t grand_tag = grand >= 0 ? input.tokens[grand].tag : 0;
  int first = state.leftmost(word, 0);
  std::uint64_t first_form = first >= 0 ? input.tokens[first].form : 0;

  add(d.form);
  add(d.tag);
  add(d.form, d.tag);
  add(d.lemma);
  add(d.suffix, d.tag);
  add(h.form);
  add(h.tag);
  add(h.lemma);
  add(h.tag, d.tag);
  add(h.form, d.form);
  add(h.lemma, d.tag, dir);
  add(h.tag, d.tag, dir, dist);
  add(d_case, d.tag);
  add(d_case, d.tag, h.tag, dir);
  add(d_case, h.lemma);
  add(d_case, fit, h.coarse);
  add(cases(h.morphology), d_case, h.tag);
  add(first_form, d.tag, h.tag);
  add(state.child_labels(word), d.tag);
  add(siblings, d.tag);
  add(siblings, d_case, d.tag);
  add(siblings, h.tag, dir);
  add(siblings, h.lemma);
  add(left_label, d.tag, dir);
  add(right_label, d.tag, dir);
  add(left_label, right_label, d_case);
  add(head_label, h.tag, d.tag);
  add(head_label, d_case);
  add(grand_tag, h.tag, d.tag);
  add(nominative_sibling, d_case, d.tag, dir);
  add(h.lemma, d.form, dir);
  add(word > 0 ? input.tokens[word - 1].tag : 0, d.tag, h.tag);
  add(word + 1 < state.words() ? input.tokens[word + 1].tag : 0, d.tag, h.tag);

  // The parser's own label, and where it tends to be wrong.
  std::uint64_t parsed = state.label(word) + 2;
  add(parsed);
  add(parsed, d.tag);
  add(parsed, d_case, d.tag);
  add(parsed, h.tag, dir);
  add(parsed, siblings);
  add(parsed, h.lemma);

  // Supertag templates come last, so the keys above are the same with or without them.
  if (!input.supertags) return;
  add(d.supertag, parsed);
  add(d.supertag, dir);
  add(d.supertag, siblings);
}

std::vector<int> relabel_tree(const ParserInput& input, const ParseState& state,
                              const WeightTable& model, const std::vector<bool>& relabel) {
  FinishedTree finished(input, state);
  std::vector<int> labels(state.words());
  std::vector<std::uint64_t> features;
  std::vector<float> scores(relabel.size());
  for (int w = 0; w < state.words(); ++w) {
    labels[w] = state.label(w);
    if (!open_to_relabel(state, w, relabel)) continue;
    // Reads the parser's labels from `state`, not the new ones in `labels`, so the order of words
    // doesn't affect the result.
    relabel_features(input, finished, w, features);
    model.score(features, scores);
    // Never -1 here: open_to_relabel has made sure that at least the word's own label is marked.
    int best = best_allowed_label(scores, relabel);
    if (scores[best] > scores[labels[w]]) labels[w] = best;  // ties keep the parser's
  }
  return labels;
}

}  // namespace german
