#pragma once

// Training of the second look at labels (arc_relabeling.h): it learns from the
// parser's own trees while the parser trains (the arcs with the right head),
// with the parser's label as a feature, so that it learns where the parser
// goes wrong.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "german/model/perceptron.h"
#include "german/parser/arc_relabeling.h"
#include "german/training/global_training.h"

namespace german {

// One training step on a parsed sentence: the arcs of `parsed` whose head is
// the gold one. `relabel` marks the label classes it may give and take (not
// "ROOT", not lift-marked ones); the keys of changed features go to `keys`.
void learn_relabeling(Perceptron& model, const TrainingTree& tree, const ParseState& parsed,
                      const std::vector<bool>& relabel, std::unordered_set<std::uint64_t>& keys);

}  // namespace german
