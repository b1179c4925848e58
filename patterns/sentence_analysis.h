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

// All records of the Document in Sentence order, each stamped with `sentence`
// (the Document's text when none is given).
std::vector<Expression> analyze_doc(Document& document,
                                    const std::optional<std::string>& sentence = std::nullopt);

}  // namespace quantivo
