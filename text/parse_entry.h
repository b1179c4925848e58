#pragma once

// The parse entry of the rule engine: a sentence is corrected before the
// analysing parser sees it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"
#include "parse/german_parser.h"

namespace quantivo {

// The sentence with the string corrections applied. Logs the original and the
// corrected text when a correction changed it.
std::string correct_sentence(std::string_view sentence);

// The words as Tokens, unchanged and uncorrected, run through the parser's steps.
std::unique_ptr<Document> parse_words(const GermanParser& parser,
                                      const std::vector<std::string>& words);

}  // namespace quantivo
