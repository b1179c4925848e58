/*
 * Runs the German analyzer from model loading to finished parse trees. The loading tests check
 * that an exception's message names the folder or component that failed. The analysis test passes
 * one text through tokenize, then split, then analyze: the token spans feed the sentence splitter,
 * and its start indices cut the spans into the word lists that analyze takes. Tests that need the
 * trained model skip themselves when its parser file is absent.
 */
#include "german/analyzer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace german {
namespace {

namespace fs = std::filesystem;

fs::path shipped_model() {
  return quantivo::testing::fixture_dir() / ".." / ".." / "models" / "de";
}

bool have_model() { return fs::exists(shipped_model() / "parser.bin"); }

// Copies the tokens of the half-open range [from, to) out of the text. Spans hold begin and end
// offsets into that same text, so passing another string would cut the wrong pieces.
std::vector<std::string> words_of(std::string_view text, const std::vector<TokenSpan>& spans,
                                  std::size_t from, std::size_t to) {
  std::vector<std::string> words;
  for (std::size_t t = from; t < to; ++t)
    words.emplace_back(text.substr(spans[t].begin, spans[t].end - spans[t].begin));
  return words;
}

TEST(Analyzer, MissingFolderIsNamed) {
  try {
    Analyzer::load("/nonexistent/quantivo-model");
    ADD_FAILURE() << "loaded a missing folder";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/quantivo-model"), std::string::npos);
  }
}

TEST(Analyzer, DamagedComponentIsNamed) {
  if (!have_model()) GTEST_SKIP() << "no trained model in models/de";
  // The process id keeps test runs going on at the same time out of each other's copy.
  fs::path copy = fs::temp_directory_path() / ("quantivo_model_" + std::to_string(getpid()));
  fs::create_directories(copy);
  for (const auto& entry : fs::directory_iterator(shipped_model()))
    if (entry.path().extension() == ".bin")
      fs::copy_file(entry.path(), copy / entry.path().filename());
  // The file stays in place but is cut to 100 bytes, so the error has to come from its content,
  // not from a missing path.
  fs::resize_file(copy / "parser.bin", 100);
  try {
    Analyzer::load(copy);
    ADD_FAILURE() << "loaded a damaged parser";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("parser.bin"), std::string::npos) << error.what();
  }
  fs::remove_all(copy);
}

// The shipped model over raw text: sentences, one tree each, the root its own head.
TEST(Analyzer, AnalysesRawTextWithTheShippedModel) {
  if (!have_model()) GTEST_SKIP() << "no trained model in models/de";
  auto analyzer = Analyzer::load(shipped_model());
  std::string text =
      "Der Umsatz stieg um 5 Prozent. Die Zahl der Arbeitslosen sank im Mai auf 3,2 Millionen.";
  auto spans = analyzer->tokenize(text);
  auto starts = analyzer->split(text, spans, {});
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], 0u);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // A sentence ends where the next one starts; the last has no successor and runs to the end of
    // the spans.
    auto words =
        words_of(text, spans, starts[k], k + 1 < starts.size() ? starts[k + 1] : spans.size());
    SentenceAnalysis a = analyzer->analyze(words);
    // These sizes are asserted, not just expected, because the loop below indexes heads and labels
    // by word.
    ASSERT_EQ(a.tags.size(), words.size());
    ASSERT_EQ(a.lemmas.size(), words.size());
    ASSERT_EQ(a.heads.size(), words.size());
    ASSERT_EQ(a.labels.size(), words.size());
    int roots = 0;
    for (std::size_t w = 0; w < words.size(); ++w) {
      ASSERT_GE(a.heads[w], 0);
      ASSERT_LT(a.heads[w], static_cast<int>(words.size()));
      // Heads count from the start of the sentence, not of the text, so they compare directly with
      // w.
      bool root = a.heads[w] == static_cast<int>(w);
      roots += root;
      EXPECT_EQ(root, a.labels[w] == "ROOT") << words[w];
    }
    EXPECT_EQ(roots, 1);
  }
  // A plain sentence comes out as the treebanks have it.
  SentenceAnalysis a = analyzer->analyze(words_of(text, spans, 0, starts[1]));
  EXPECT_EQ(a.tags, (std::vector<std::string>{"ART", "NN", "VVFIN", "APPR", "CARD", "NN", "$."}));
  EXPECT_EQ(a.lemmas[2], "steigen");
  EXPECT_EQ(a.heads[2], 2);  // "stieg" is the root
  EXPECT_EQ(a.heads[1], 2);  // "Umsatz" its subject
  EXPECT_EQ(a.labels[1], "sb");
  EXPECT_EQ(a.heads[5], 3);  // "Prozent" under "um"
  // An empty sentence is valid input and gives an empty tree.
  EXPECT_TRUE(analyzer->analyze({}).heads.empty());
}

}  // namespace
}  // namespace german
