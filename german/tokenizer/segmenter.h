#pragma once

// Sentence splitter over tokens: a sentence ends after ".", "!", "?", "..."
// or an enumeration-closing abbreviation ("usw."), together with any closing
// quotes or brackets attached to it, when the next token may begin a sentence
// (not a lower-case word); a blank line always ends one, and so does a colon
// before a capitalised word, as the Potsdam treebank has it. Abbreviations and
// ordinals keep their stop inside the token, so they never end a sentence.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "german/analyzer.h"

namespace german {

// Positions of the first token of each sentence, ascending, starting with 0
// (empty for no tokens). marks[i] == false forbids a sentence to start at
// token i, true forces one; marks may be shorter than tokens.
std::vector<std::size_t> split_sentences(std::string_view text,
                                         const std::vector<TokenSpan>& tokens,
                                         const std::vector<std::optional<bool>>& marks = {});

}  // namespace german
