#pragma once

// Human-readable views of converted treebanks, for checking the conversion by
// eye: one sentence as a CoNLL-like table, and label counts per source.

#include <string>
#include <vector>

#include "german/training/treebank.h"

namespace german {

// One line per word: position (from 1), word, tag, head position (0 at the
// root), label, and the head's word.
std::string format_tree(const TreebankSentence& sentence);

// A table with one row per label and one column per source, counts of words,
// plus a row of non-projective sentences per source.
std::string label_count_table(const std::vector<TreebankSentence>& sentences);

}  // namespace german
