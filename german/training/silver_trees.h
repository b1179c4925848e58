#pragma once

// Training trees made by a parser: raw articles tokenised, split into
// sentences, tagged, lemmatised and parsed by a slower and more accurate
// parser (the teacher), so that the fast parser learns from more sentences
// than the treebanks hold, and learns to decide as the teacher would.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "german/lemmatizer/lemmatizer.h"
#include "german/tagger/tagger.h"
#include "german/training/article_texts.h"
#include "german/training/dep_parser_trainer.h"
#include "german/training/treebank.h"

namespace german {

struct SilverPipeline {
  const Tagger& tagger;
  const Lemmatizer& lemmatizer;
  const DepParser& teacher;
  const Tagger* supertagger = nullptr;  // when set, the trees carry its supertags too
  std::size_t max_words = 80;           // longer sentences (lists, tables) are left out
};

// The sentences of the texts as parsed trees, with source "silver" and the
// id "article.sentence" (both counted from 1).
std::vector<TreebankSentence> silver_trees(const std::vector<std::string>& texts,
                                           const SilverPipeline& pipeline);

}  // namespace german
