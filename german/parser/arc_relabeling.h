#pragma once

// A second look at the labels of a finished tree. Labelling an arc, the parser
// sees only the children built so far; here every sibling is known, so that a
// verb's two noun phrases (subject and predicative, subject and object) are
// told apart together. It learns from the parser's own trees while the parser
// trains (training/relabeling_training.h).

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "german/model/perceptron.h"
#include "german/model/weight_table.h"
#include "german/parser/parser_features.h"
#include "german/parser/transition_system.h"

namespace german {

// The terminal state holding a projective tree (the root word's head is the word count).
ParseState finished_state(const std::vector<int>& heads, const std::vector<int>& labels);

// A finished tree (`state` terminal) with what the features read of it, made once.
struct FinishedTree {
  FinishedTree(const ParserInput& input, const ParseState& state);
  const ParseState& state;
  std::vector<std::vector<int>> children;   // per head, the root's last
  std::vector<std::uint64_t> phrase_cases;  // per word
};

// The keys of the features of `word`'s arc in a finished tree.
void relabel_features(const ParserInput& input, const FinishedTree& tree, int word,
                      std::vector<std::uint64_t>& out);

// The best-scoring label class among those `allowed`.
int best_allowed_label(const std::vector<float>& scores, const std::vector<bool>& allowed);

// Whether the word's arc may be labelled again: it has a head other than the
// root, and its label is one of those `relabel` marks.
bool open_to_relabel(const ParseState& state, int word, const std::vector<bool>& relabel);

// The labels of a finished tree, each decided again with its siblings in view;
// labels outside `relabel` stay as they are.
std::vector<int> relabel_tree(const ParserInput& input, const ParseState& state,
                              const WeightTable& model, const std::vector<bool>& relabel);

}  // namespace german
