#pragma once

// The searches behind the titles and captions of patterns/measure_and_captions.h,
// and the reading of its word list, for its own tests; callers outside
// patterns/ use that header.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "parse/document.h"

namespace quantivo {

// The set a resource text gives: line ends normalised to line feeds, one
// untrimmed member per piece between line feeds (so a final line feed adds the
// empty text).
std::unordered_set<std::string> read_individuals(std::string_view text);
// A noun that a pronoun may refer to, taken from a preceding adverbial clause.
MaybeToken resolve_pronoun(Token node);
// Ascending Document indices of the noun phrase around a noun.
std::vector<int> find_phrase(Token token, Token percent_node, bool with_article = true);
// The first adverbial left of `node` under the same head, not `node` and not excluded.
MaybeToken find_adverbial(Token node, const std::vector<Token>& exclude);

}  // namespace quantivo
