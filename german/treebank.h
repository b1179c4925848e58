#pragma once

// One training format for every treebank: a sentence as words with STTS tags,
// lemmas and a dependency tree with lower-case TIGER labels ("ROOT" at the
// root, "punct" for punctuation), plus the fixed train/dev/test split.

#include <filesystem>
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
  // A supertagger's guesses (see supertags.h) where the parser trains on them; else empty.
  std::vector<std::string> supertags;
};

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
