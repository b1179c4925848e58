#pragma once

// Figures of the tagger and the lemmatiser for quantivo-eval:
//   TagScore tags = evaluate_tagger(tagger, corpus.test, corpus.train);
//   LemmaScore lemmas = evaluate_lemmatizer(tagger, lemmatizer, corpus.test);
//   for (const auto& row : change_word_lemmas(tagger, lemmatizer)) ...

#include <map>
#include <string>
#include <vector>

#include "german/lemmatizer/lemmatizer.h"
#include "german/tagger/tagger.h"
#include "german/training/treebank.h"

namespace german {

struct TagCounts {
  long long words = 0, right = 0;
  double accuracy() const { return words ? static_cast<double>(right) / words : 0.0; }
};

struct TagScore {
  TagCounts all;
  TagCounts unknown;                           // words that no training sentence has
  std::map<std::string, TagCounts> by_source;  // "squoia", "pcc", "gsd"
};

// Tags every test sentence and compares with its gold tags.
TagScore evaluate_tagger(const Tagger& tagger, const std::vector<TreebankSentence>& test,
                         const std::vector<TreebankSentence>& train);

struct LemmaScore {
  TagCounts with_predicted_tags;  // the pipeline as it runs
  TagCounts with_gold_tags;       // the lemmatiser alone
};

// Over the words of test sentences that have gold lemmas (GSD).
LemmaScore evaluate_lemmatizer(const Tagger& tagger, const Lemmatizer& lemmatizer,
                               const std::vector<TreebankSentence>& test);

// The change verbs and nouns the extraction rules read, each tagged and
// lemmatised in a sentence of its own.
struct LemmaCheck {
  std::string word, expected_tag, expected_lemma;
  std::string tag, lemma;  // what tagger and lemmatiser gave
  bool right() const { return lemma == expected_lemma; }
};
std::vector<LemmaCheck> change_word_lemmas(const Tagger& tagger, const Lemmatizer& lemmatizer);

}  // namespace german
