#pragma once

// Supertags: each word's label together with the side its head lies on
// ("sb>": a subject whose head follows it). A tagger guesses them from the
// words before parsing, so that the greedy parser, which commits to each move
// at once, sees what the rest of the sentence suggests about every word.

#include <memory>
#include <string>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/training/tagger_trainer.h"
#include "german/training/treebank.h"

namespace german {

// The supertags of a sentence's tree ("ROOT" for the root's word).
std::vector<std::string> tree_supertags(const TreebankSentence& sentence);

// A tagger trained on the supertags of the sentences' trees.
Tagger train_supertagger(const std::vector<TreebankSentence>& train,
                         const std::vector<TreebankSentence>& dev,
                         std::shared_ptr<const Lexicon> lexicon, const TaggerOptions& options);

}  // namespace german
