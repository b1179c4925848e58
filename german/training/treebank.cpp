/*
 * Turns three German treebanks into TreebankSentence lists and deals them into train, dev and
 * test. load_corpus calls one reader per chosen treebank; each reader parses its files, converts
 * tree by tree and fills in source and id. For the two TIGER-XML sources a separate pass then sets
 * space_after, from punctuation or from a primary text. A sentence's place in the reader's result
 * alone decides its split part, so file order and the dropping of empty sentences must stay
 * stable.
 */
#include "german/training/treebank.h"

#include <algorithm>
#include <stdexcept>

#include "german/training/conllu_reader.h"
#include "german/training/text_file.h"
#include "german/training/tiger_conversion.h"
#include "german/training/tiger_reader.h"
#include "german/training/token_alignment.h"
#include "german/training/ud_conversion.h"

namespace german {
namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator gives no fixed order, and a different order would shift
// sentences between the split parts. A missing folder or one without matching files throws instead
// of giving an empty treebank.
std::vector<fs::path> files_in(const fs::path& dir, std::string_view extension) {
  if (!fs::is_directory(dir)) throw std::runtime_error("treebank folder missing: " + dir.string());
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  if (files.empty())
    throw std::runtime_error("no " + std::string(extension) + " files in " + dir.string());
  return files;
}

// SQUOIA has no raw text: German spacing is guessed from the punctuation.
void guess_spacing(TreebankSentence& s) {
  std::size_t n = s.words.size();
  s.space_after.assign(n, true);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& w = s.words[i];
    bool opening = w == "(" || w == "[" || w == "„" || w == "»";
    if (opening) s.space_after[i] = false;
    // A closing mark clears the flag of the word before it, hence the i > 0 test. "Haus ( alt ) ."
    // gives true, false, false, false, true, which reads "Haus (alt)."
    if (i > 0 && (w == "," || w == "." || w == ";" || w == ":" || w == "?" || w == "!" ||
                  w == ")" || w == "]" || w == "“" || w == "«" || w == "%"))
      s.space_after[i - 1] = false;
  }
  // The last word counts as followed by a blank even when it is an opening bracket or quote.
  if (n > 0) s.space_after[n - 1] = true;
}

// PCC words are found in the primary text to learn where blanks stand.
void take_spacing_from_text(std::vector<TreebankSentence>& sentences, std::string_view text) {
  // Carried over from sentence to sentence, so the sentences must come in the order of the text.
  std::size_t pos = 0;
  for (TreebankSentence& s : sentences) {
    auto spans = align_words(text, s.words, pos);
    s.space_after.assign(s.words.size(), true);
    for (std::size_t i = 0; i < spans.size(); ++i) {
      // A word without a span keeps the default true and leaves pos at the end of the last word
      // found.
      if (!spans[i]) continue;
      pos = spans[i]->end;
      // In "Haus, das" the word "Haus" ends at 4, where the comma stands, so its flag is false;
      // the comma ends at 5, before a blank, so its flag is true. The end of the text counts as a
      // blank.
      bool blank_follows = pos >= text.size() || text[pos] == ' ' || text[pos] == '\n' ||
                           text[pos] == '\t' || text[pos] == '\r';
      s.space_after[i] = blank_follows;
    }
  }
}

TreebankSentence converted(const PhraseTree& tree, std::string source, std::string id) {
  TreebankSentence s = convert_tiger_tree(tree);
  s.source = std::move(source);
  s.id = std::move(id);
  return s;
}

}  // namespace

std::vector<TreebankSentence> read_squoia(const fs::path& data_dir) {
  std::vector<TreebankSentence> out;
  for (const fs::path& file : files_in(data_dir / "treebanks" / "squoia-de", ".xml")) {
    for (const PhraseTree& tree : parse_tiger_xml(read_text_file(file), file.string())) {
      TreebankSentence s = converted(tree, "squoia", file.stem().string() + "/" + tree.id);
      // Skipped before it is stored, so an empty sentence takes up no position in the split.
      if (s.words.empty()) continue;
      guess_spacing(s);
      out.push_back(std::move(s));
    }
  }
  return out;
}

std::vector<TreebankSentence> read_pcc(const fs::path& data_dir) {
  std::vector<TreebankSentence> out;
  fs::path root = data_dir / "treebanks" / "pcc";
  for (const fs::path& file : files_in(root / "syntax", ".xml")) {
    // Gathered per file, since one primary text covers all sentences of the file and is aligned in
    // a single run.
    std::vector<TreebankSentence> document;
    for (const PhraseTree& tree : parse_tiger_xml(read_text_file(file), file.string())) {
      TreebankSentence s = converted(tree, "pcc", file.stem().string() + "/" + tree.id);
      if (!s.words.empty()) document.push_back(std::move(s));
    }
    fs::path text = root / "primary-data" / (file.stem().string() + ".txt");
    if (fs::exists(text)) {
      take_spacing_from_text(document, read_text_file(text));
    } else {
      for (TreebankSentence& s : document) guess_spacing(s);
    }
    for (TreebankSentence& s : document) out.push_back(std::move(s));
  }
  return out;
}

std::vector<TreebankSentence> read_gsd(const fs::path& data_dir) {
  std::vector<TreebankSentence> out;
  fs::path root = data_dir / "treebanks" / "ud-gsd";
  // Both files are pooled in this order and split anew by position; their own dev and test
  // division is not kept.
  for (const char* name : {"de_gsd-ud-dev.conllu", "de_gsd-ud-test.conllu"}) {
    fs::path file = root / name;
    for (const UdSentence& ud : parse_conllu(read_text_file(file), file.string())) {
      TreebankSentence s = convert_ud_sentence(ud);
      s.source = "gsd";
      s.id = ud.id;
      out.push_back(std::move(s));
    }
  }
  return out;
}

// For example 20 goes to test, 21 to dev and 37 to train.
SplitPart split_part(std::size_t k) {
  if (k % 10 == 0) return SplitPart::test;
  if (k % 10 == 1) return SplitPart::dev;
  return SplitPart::train;
}

Corpus load_corpus(const fs::path& data_dir, const CorpusOptions& options) {
  Corpus corpus;
  // k starts at 0 again on each call, so switching one treebank off leaves the split of the others
  // unchanged.
  auto add = [&](std::vector<TreebankSentence> sentences) {
    for (std::size_t k = 0; k < sentences.size(); ++k) {
      switch (split_part(k)) {
        case SplitPart::test:
          corpus.test.push_back(std::move(sentences[k]));
          break;
        case SplitPart::dev:
          corpus.dev.push_back(std::move(sentences[k]));
          break;
        case SplitPart::train:
          corpus.train.push_back(std::move(sentences[k]));
          break;
      }
    }
  };
  if (options.squoia) add(read_squoia(data_dir));
  if (options.pcc) add(read_pcc(data_dir));
  if (options.gsd) add(read_gsd(data_dir));
  return corpus;
}

}  // namespace german
