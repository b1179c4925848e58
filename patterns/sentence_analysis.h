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

namespace quantivo {

// Switches of the rule engine; the only one, "allow-double-percent", is off.
const std::map<std::string, bool>& flags();

// All records of the Document in Sentence order, each stamped with `sentence`
// (the Document's text when none is given).
std::vector<Expression> analyze_doc(Document& document,
                                    const std::optional<std::string>& sentence = std::nullopt);

// The records of one Sentence, sorted by the record ordering.
std::vector<Expression> find_instances(const Sentence& sentence);

// The first child of the tokens, in order, whose lower-cased text is "je" or "jeweils".
MaybeToken find_jeweils(const std::vector<Token>& tokens);

}  // namespace quantivo
