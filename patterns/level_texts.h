#pragma once

// The texts of a record's two levels (deriving a level the sentence does not
// name from the other one and the percent value) and the short text that
// names the change.

#include <string>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"

namespace quantivo {

// Fills the level texts of a `with_level` record, deriving a missing level's value
// and text; other cases are left alone. `doc` is the record's Document.
void compute_level_texts(Expression& expr, const Document& doc);
// Fills `changes_text` from the change and percent words.
void compute_changes_text(Expression& expr, const Document& doc);

// The words at the distinct indices, ascending, joined for display.
std::string substring(const Document& doc, const std::vector<int>& indices);

}  // namespace quantivo
