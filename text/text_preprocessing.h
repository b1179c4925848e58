#pragma once

// Article text into sentences. Sentence boundaries come from the segmenting
// parser: the German parser with `custom_seg` before its dependency parser, so
// that the full stop of an abbreviation such as "ca." does not end a sentence.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"
#include "parse/german_parser.h"

namespace quantivo {

// Words after which a full stop does not end a sentence, in table order.
const std::vector<std::string_view>& abbreviations();
// Exact, case-sensitive comparison with the table ("Mio" is not "mio").
bool is_abbreviation(std::string_view word);

// Forbids a sentence start right after "<abbreviation> ." (neither the first
// nor the last Token of the Document); sets no other mark.
void custom_seg(Document& document);

// The segmenting parser, loaded on first use; the host asks for it at start-up
// because loading is the slow part.
GermanParser& segmenting_parser();
// Makes `parser` the segmenting parser, with custom_seg inserted (tests use a
// stand-in).
void use_segmenting_parser(std::unique_ptr<GermanParser> parser);

// The sentences of the text in order, each with the white space after it;
// joined they give back the text.
std::vector<std::string> split_sentences(std::string_view text);

}  // namespace quantivo
