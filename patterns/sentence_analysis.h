#pragma once

// The entry into the rule engine: repair each Sentence's tree, find the
// statements of change in it and stamp every record with the caller's
// sentence text.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"
#include "patterns/word_lists.h"

namespace quantivo {

// All records of the Document in Sentence order, each stamped with `sentence`
// (the Document's text when none is given); `words` are the word lists the
// rules read (a Pipeline passes the ones it loaded).
std::vector<Expression> analyze_doc(Document& document,
                                    const std::optional<std::string>& sentence = std::nullopt,
                                    const WordLists& words = WordLists::shipped());

}  // namespace quantivo
