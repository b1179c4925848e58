#pragma once

// A sentence as words with STTS tags, lemmas and a dependency tree with
// lower-case TIGER labels ("ROOT" at the root, "punct" for punctuation): the
// one training format of every treebank, and the form in which the parser
// hands a tree to the punctuation rule.

#include <string>
#include <vector>

namespace german {

struct TreebankSentence {
  std::string source;  // "squoia", "pcc" or "gsd"
  std::string id;      // sentence id within its source
  std::vector<std::string> words;
  std::vector<std::string> tags;    // STTS
  std::vector<std::string> lemmas;  // empty strings where the source has none
  std::vector<int> heads;           // 0-based position in the sentence; -1 at the root
  std::vector<std::string> labels;  // lower-case TIGER labels, "ROOT", "punct"
  std::vector<bool> space_after;    // false where no blank follows the word in the raw text
  // A supertagger's guesses where the parser trains on them (german/training/supertags.h);
  // else empty.
  std::vector<std::string> supertags;
};

}  // namespace german
