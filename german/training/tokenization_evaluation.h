#pragma once

// Figures for the tokeniser and the sentence splitter against the treebanks'
// raw texts: token F1 (exact byte spans) and sentence-boundary F1 (the start
// of every sentence but a text's first), and throughput over the news
// articles. The eval command prints these; nothing here trains anything.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "german/analyzer.h"

namespace german {

struct F1Score {
  std::size_t gold = 0, predicted = 0, correct = 0;
  double precision() const;
  double recall() const;
  double f1() const;
  void add(const F1Score& other);
};

// Spans present in both lists count as correct; both lists ascending.
F1Score compare_spans(const std::vector<TokenSpan>& gold, const std::vector<TokenSpan>& predicted);
F1Score compare_positions(const std::vector<std::size_t>& gold,
                          const std::vector<std::size_t>& predicted);

struct SegmentationFigures {
  F1Score tokens;        // against the treebank's own tokens
  F1Score house_tokens;  // the same tokens joined as our convention wants (see below)
  F1Score sentences;
  // GSD only: the boundaries after a sentence that ends in a mark (". ! ? … : ;",
  // closing quotes aside); unmarked ones (headlines, reviews) count neither way.
  F1Score marked_sentences;
  std::vector<std::string> examples;  // a few mismatches, for reading
};

// The treebanks split some words that our tokeniser keeps whole by design:
// hyphenated compounds and truncations ("US - Präsident", "Rohstoff -") in
// both, abbreviations with their stop ("ca .") and numbers with a blank
// before a thousands group ("61 000") in GSD. This joins such gold tokens,
// so that the second token score measures agreement with our convention.
std::vector<TokenSpan> in_house_convention(std::string_view text,
                                           const std::vector<TokenSpan>& gold);

// GSD: tokens against each sentence's "# text" (gold tokens are the surface
// tokens, fused ones whole); sentences on the texts of each file joined by
// single blanks, as running text.
SegmentationFigures evaluate_gsd_segmentation(const std::filesystem::path& data_dir,
                                              std::size_t max_examples = 0);

// Potsdam: the syntax files' words found in the primary texts.
SegmentationFigures evaluate_pcc_segmentation(const std::filesystem::path& data_dir,
                                              std::size_t max_examples = 0);

struct Throughput {
  std::size_t characters = 0;
  double seconds = 0;
  double characters_per_second() const { return seconds > 0 ? characters / seconds : 0; }
};

// Tokeniser plus splitter over the texts of news/articles.jsonl, `rounds` times.
Throughput measure_segmentation_speed(const std::filesystem::path& data_dir, int rounds = 3);

}  // namespace german
