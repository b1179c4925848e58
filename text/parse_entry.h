#pragma once

// The parse entry of the rule engine: a sentence is corrected and then parsed
// by the analysing parser, a second German parser without the abbreviation
// step, created on first use because loading the model is slow.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"
#include "parse/german_parser.h"

namespace quantivo {

// The corrected sentence, parsed. Logs the original and the corrected text
// when a correction changed it.
std::unique_ptr<Document> parse_string(std::string_view sentence);

// parse_string in two steps, for callers that look at the corrected text
// before deciding to parse it: the corrections with their log lines, then the
// parse of the already corrected text.
std::string correct_sentence(std::string_view sentence);
std::unique_ptr<Document> parse_corrected(std::string_view corrected);

// The words as Tokens, unchanged and uncorrected, run through the analysing
// parser's steps.
std::unique_ptr<Document> parse_words(const std::vector<std::string>& words);

// Drops the analysing parser, if one was made, and sets how the next one is
// made (load_german_parser by default; tests pass a stand-in).
using ParserFactory = std::function<std::unique_ptr<GermanParser>()>;
void reset_analysing_parser(ParserFactory factory = load_german_parser);

}  // namespace quantivo
