#pragma once

// The searches behind the titles and captions of patterns/measure_and_captions.h,
// for its own tests; callers outside patterns/ use that header.

#include <string>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"
#include "patterns/word_lists.h"

namespace quantivo {

// A discrete record with a level below one is drawn per thousand: its captions
// say so (*je 1000 Frauen in der Ausgangsgruppe*), naming the level's noun
// that counts individuals when it has one.
void caption_small_shares(Expression& expression, const Document& doc, const WordLists& words);
// A noun that a pronoun may refer to, taken from a preceding adverbial clause.
MaybeToken resolve_pronoun(Token node);
// Ascending Document indices of the noun phrase around a noun.
std::vector<int> find_phrase(Token token, Token percent_node, bool with_article = true);
// The first adverbial left of `node` under the same head, not `node` and not excluded.
MaybeToken find_adverbial(Token node, const std::vector<Token>& exclude);

}  // namespace quantivo
