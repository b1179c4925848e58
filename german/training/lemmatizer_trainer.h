#pragma once

// Builds the lemmatiser (german/lemmatizer/lemmatizer.h) from the gold lemmas
// of treebank sentences and the form-to-lemma table:
//   Lemmatizer lemmatizer = build_lemmatizer(corpus.train, lexicon,
//                                            data / "lexicon/de_lemma_lookup.json.gz");
//   lemmatizer.save(dir / "lemmatizer.bin");
// Only sentences with lemmas (GSD) teach it; others are skipped.

#include <filesystem>
#include <memory>
#include <vector>

#include "german/lemmatizer/lemmatizer.h"
#include "german/lemmatizer/lexicon.h"
#include "german/parser/treebank_sentence.h"

namespace german {

// lemma_lookup: the gzip-compressed JSON object {form: lemma}; an empty path
// leaves that table out. Throws std::runtime_error when it cannot be read.
Lemmatizer build_lemmatizer(const std::vector<TreebankSentence>& train,
                            std::shared_ptr<const Lexicon> lexicon,
                            const std::filesystem::path& lemma_lookup);

}  // namespace german
