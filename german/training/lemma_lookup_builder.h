#pragma once

// Builds the lemmatiser's form-to-lemma table (german/lemmatizer/lemma_lookup.h)
// over the forms of one dictionary.

#include <string>
#include <utility>
#include <vector>

#include "german/lemmatizer/lemma_lookup.h"
#include "german/lemmatizer/lexicon.h"

namespace german {

// (form, lemma) pairs over `lexicon`; the table keeps only form numbers, so it
// answers for that dictionary alone. Pairs whose lemma no edit script reaches
// are left out.
LemmaLookup build_lemma_lookup(const std::vector<std::pair<std::string, std::string>>& entries,
                               const Lexicon& lexicon);

}  // namespace german
