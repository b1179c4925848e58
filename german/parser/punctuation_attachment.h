#pragma once

// Where punctuation marks hang in a dependency tree: the rule the treebank
// conversions apply to gold trees and the parser applies to its own output.

#include <string_view>

#include "german/parser/treebank_sentence.h"

namespace german {

// Punctuation marks are the words tagged "$,", "$." or "$(".
bool is_punctuation_tag(std::string_view tag);

// Puts every punctuation word (tag "$...") but the root under the lowest word
// whose subtree holds both non-punctuation neighbours, or under the root at the
// sentence's edges; labels it "punct". Non-punctuation words must be attached.
void attach_punctuation(TreebankSentence& sentence, int root);

}  // namespace german
