#pragma once

// TIGER phrase trees → dependency trees in the shapes the rule engine reads:
// a phrase's HD child heads it; prepositions head their phrase with the kernel
// noun under them; a noun phrase without HD is headed by its kernel noun;
// number and name phrases by their last part; coordination as a chain
// conjunct → "cd" → "cj"; punctuation outside the tree under the lowest word
// that spans both its neighbours (which keeps a projective tree projective).

#include <string>
#include <string_view>

#include "german/training/tiger_reader.h"
#include "german/training/treebank.h"

namespace german {

struct TigerConversionNotes {
  int dropped_markup = 0;       // "<li>" tokens tagged "--", removed from the words
  int detached_fragments = 0;   // words or phrases outside the root's tree, put under the root
  int non_projective_arcs = 0;  // arcs that cross another arc in the result
};

// STTS as the rest of the system uses it: PIDAT → PIAT, NNE → NE; PROAV stays.
std::string normalize_tiger_tag(std::string_view tag);

// Words, tags, lemmas, heads and labels of the result; source, id and
// space_after are left to the caller. A tree without words gives an empty one.
TreebankSentence convert_tiger_tree(const PhraseTree& tree, TigerConversionNotes* notes = nullptr);

// Number of arcs crossing some other arc; a root's arc comes from a virtual
// word before the first.
int count_non_projective_arcs(const std::vector<int>& heads);

}  // namespace german
