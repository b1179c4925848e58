#pragma once

// Article text into sentences. Sentence boundaries come from the segmenting
// parser: the German parser with `custom_seg` before its dependency parser, so
// that the full stop of an abbreviation such as "ca." does not end a sentence.

#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"
#include "parse/german_parser.h"

namespace quantivo {

// Words after which a full stop does not end a sentence: the entries of the
// German abbreviation table (german/tokenizer/abbreviations.h) marked for this
// rule, in table order.
const std::vector<std::string_view>& abbreviations();
// Exact, case-sensitive comparison with those words ("Mio" is not "mio").
bool is_abbreviation(std::string_view word);

// Forbids a sentence start right after "<abbreviation> ." (neither the first
// nor the last Token of the Document); sets no other mark.
void custom_seg(Document& document);

// The sentences of the text in order, each with the white space after it;
// joined they give back the text. `segmenting` is a parser with custom_seg
// inserted.
std::vector<std::string> split_sentences(const GermanParser& segmenting, std::string_view text);

}  // namespace quantivo
