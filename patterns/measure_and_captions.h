#pragma once

// How the browser draws a record: whether the compared quantity counts
// individuals ("discrete") or measures an amount ("continuous"), what the
// graphic is titled, and the captions of its two halves.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"
#include "patterns/word_lists.h"

namespace quantivo {

// Sets `measure` to "discrete" or "continuous" (`words` says which nouns count
// individuals); a discrete record with a level below one is drawn per thousand,
// and its captions say so (*je 1000 Frauen in der Ausgangsgruppe*). `doc` is the
// record's Document. Runs once the record is otherwise complete.
void compute_measure(Expression& expression, const Document& doc, const WordLists& words);

// The title of the graphic: the phrase of what changes, or "Vergleich".
std::string find_title(Token change_node, Token percent_node);
// The same for one amount of a list that shares the percent word: where the
// amount stands decides which place or branch names it when the subject is
// an unresolved pronoun (*wuchs sie um 1,2 Prozent, im Handel um 0,9*).
std::string find_title(Token change_node, Token percent_node, Token amount);
// The nouns of a coordination headed by `noun`, in text order (*Siemens und
// Bayer*, *Wien, Graz und Linz*); `noun` alone when it heads none.
std::vector<Token> conjuncts(Token noun);
// The title for one conjunct of a coordination: the noun with its attributive
// adjectives and genitive attribute, without the other conjuncts.
std::string conjunct_title(Token noun);
// The noun whose change a verb's amounts give one by one, or nothing: the
// verb's topic, or a personal pronoun's antecedent.
MaybeToken topic_noun(Token verb);

struct Captions {
  std::string start;
  std::string goal;
};
// The captions of the start and the goal half of the graphic, as the change word
// gives them (*höher als im Vorjahr*); compute_measure may still replace them.
Captions find_captions(Token change_node);

}  // namespace quantivo
