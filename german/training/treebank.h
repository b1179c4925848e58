#pragma once

// The treebanks read into one training format (TreebankSentence), plus the
// fixed train/dev/test split.

#include <filesystem>
#include <string>
#include <vector>

#include "german/parser/treebank_sentence.h"

namespace german {

struct Corpus {
  std::vector<TreebankSentence> train, dev, test;
};

struct CorpusOptions {
  bool squoia = true;
  bool pcc = true;
  bool gsd = true;
};

// Every sentence of one treebank in corpus order (files by name, then
// document order), converted. Ids are "<file stem>/<sentence id>" for the
// TIGER-XML sources. Words tagged "--" (SQUOIA's "<li>" markup) are dropped;
// GSD's fused tokens ("zum") are one APPRART word; SQUOIA's spacing is
// guessed from the punctuation, PCC's read from its primary texts.
std::vector<TreebankSentence> read_squoia(const std::filesystem::path& data_dir);
std::vector<TreebankSentence> read_pcc(const std::filesystem::path& data_dir);
std::vector<TreebankSentence> read_gsd(const std::filesystem::path& data_dir);

// The fixed split, the same for every component: within each treebank,
// sentence k (from 0, corpus order) goes to test when k % 10 == 0, to dev
// when k % 10 == 1, to train otherwise.
enum class SplitPart { train, dev, test };
SplitPart split_part(std::size_t k);

// All chosen treebanks of data_dir (the shared data folder), split. Throws
// std::runtime_error naming the file when a treebank is missing or damaged.
Corpus load_corpus(const std::filesystem::path& data_dir, const CorpusOptions& options = {});

}  // namespace german
