#pragma once

// Finds treebank words in the raw text they were taken from. The treebanks
// drop nothing but blanks, so each word is the next non-blank stretch of text
// with the same characters; where a word was normalised (quotes, dashes) the
// alignment skips ahead to the next word that does match.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "german/analyzer.h"

namespace german {

// Byte span of each word, nullopt for words not found in the text. Searches
// from `from` onwards; returns spans in the order of the words.
std::vector<std::optional<TokenSpan>> align_words(std::string_view text,
                                                  const std::vector<std::string>& words,
                                                  std::size_t from = 0);

}  // namespace german
