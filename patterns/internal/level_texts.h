#pragma once

// How patterns/level_texts.h picks the words of a level text, for its own
// tests; callers outside patterns/ use that header.

#include <string>
#include <vector>

#include "parse/document.h"
#include "patterns/structures.h"

namespace quantivo {

// The first token of the Span, in index order, that is a root or whose head
// lies outside the Span; nothing for an empty Span.
MaybeToken head(const Span& span, const Document& doc);
// Indices of the tokens passed climbing from `token` until the next step
// would enter the Span (or a root is reached); neither end included.
std::vector<int> find_path(Token token, const Span& span);
// For every index of a common noun, its number children labelled "nk" or "nmc".
std::vector<int> find_number_attributes(const Document& doc, const std::vector<int>& indices);
// One display text for two word sets: the larger when one holds the other,
// else both, joined directly when they touch and by ", " otherwise.
std::string common_substring(const Document& doc, const std::vector<int>& indices1,
                             const std::vector<int>& indices2);

}  // namespace quantivo
