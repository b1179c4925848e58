#pragma once

// The word lists the change vocabulary of patterns/change_lexicon.h is built
// from, for its own tests; callers outside patterns/ use that header.

#include <string>
#include <vector>

#include "patterns/change_lexicon.h"

namespace quantivo {

const std::vector<std::string>& increase_nouns();
const RoleTable& increase_verbs();
const std::vector<std::string>& other_increase_words();
const std::vector<std::string>& decrease_nouns();
const RoleTable& decrease_verbs();
const std::vector<std::string>& other_decrease_words();

// Nouns, verbs, other words of each direction, in that order.
const std::vector<std::string>& decrease_words();
const std::vector<std::string>& increase_words();
// Words whose base form the rules fix (text -> lemma).
const WordTable<std::string>& lemma_exceptions();

}  // namespace quantivo
