#pragma once

// A few hand-made TIGER-style trees for parser tests.

#include <string>
#include <vector>

#include "german/training/treebank.h"

namespace german::testing {

// A sentence with words, tags, heads (-1 at the root) and labels; no lemmas.
TreebankSentence sentence(std::vector<std::string> words, std::vector<std::string> tags,
                          std::vector<int> heads, std::vector<std::string> labels);

// Our own small treebank; the last tree has a crossing arc (an extraposed
// relative clause hangs from the object before the participle).
std::vector<TreebankSentence> small_treebank();

}  // namespace german::testing
