/*
 * Follows supertags from their derivation to their use in parsing. A supertag is read off a gold
 * tree as a word's label plus the side its head is on; a tagger learns these from the words, and
 * the parser trains on sentences that carry them. Saving the parser writes the supertagger into
 * the same folder, and loading needs both files. The tests share one training setup, which has to
 * hold a trained supertagger before the parser is trained.
 */
#include "german/training/supertags.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "german/parser/dep_parser.h"
#include "german/training/dep_parser_trainer.h"
#include "german/training/lexicon_compiler.h"
#include "support/small_treebank.h"

namespace german {
namespace {

using testing::small_treebank;

// The mark points to the head. "Umsatz" at position 1 hangs on "stieg" at 2, which gives "sb>";
// "Prozent" at 5 hangs on "um" at 3, which gives "nk<". The root has no side and stays "ROOT".
TEST(Supertags, NameEachWordsLabelAndTheSideOfItsHead) {
  TreebankSentence s = small_treebank().front();  // Der Umsatz stieg um fünf Prozent .
  EXPECT_EQ(tree_supertags(s),
            (std::vector<std::string>{"nk>", "sb>", "ROOT", "mo<", "nk>", "nk<", "punct<"}));
}

// The small treebank with the supertags of its own trees as the parser's input.
std::vector<TreebankSentence> supertagged_treebank() {
  auto sentences = small_treebank();
  for (auto& s : sentences) s.supertags = tree_supertags(s);
  return sentences;
}

// Builds options whose supertagger shares its lexicon with the parser. Each call trains a new
// supertagger, so a test calls it once and keeps the result.
ParserTraining supertag_training() {
  auto lexicon = std::make_shared<const Lexicon>(compile_lexicon_text(""));
  TaggerOptions tagging;
  tagging.epochs = 10;
  ParserTraining options;
  options.epochs = 15;
  options.min_lift_count = 1;
  options.prune_below = 0.0f;
  options.lexicon = lexicon;
  options.supertagger =
      std::make_shared<const Tagger>(train_supertagger(small_treebank(), {}, lexicon, tagging));
  return options;
}

TEST(Supertags, TheSupertaggerLearnsTheTreebanksSupertags) {
  auto options = supertag_training();
  for (const auto& s : small_treebank())
    EXPECT_EQ(options.supertagger->tag(s.words), tree_supertags(s)) << s.words[0];
}

TEST(Supertags, ParserTrainsWithItsSupertaggerAndLoadsItFromBesideItsFile) {
  auto options = supertag_training();
  // Training reads supertags from the sentences, whereas parse below gets only words, tags and
  // lemmas, so there they have to come from the supertagger.
  DepParser parser = train_dep_parser(supertagged_treebank(), options);
  for (const auto& s : small_treebank()) {
    auto parse = parser.parse(s.words, s.tags, s.lemmas);
    EXPECT_EQ(parse.heads, s.heads) << s.words[0];
    EXPECT_EQ(parse.labels, s.labels) << s.words[0];
  }

  auto folder =
      std::filesystem::temp_directory_path() / ("quantivo_supertags_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  parser.save(folder / "parser.bin");
  ASSERT_TRUE(std::filesystem::exists(folder / "supertagger.bin"));
  DepParser loaded = DepParser::load(folder / "parser.bin", options.lexicon);
  // The loaded parser is compared with the one in memory, not with gold, so this loop tests only
  // that saving and loading change nothing.
  for (const auto& s : small_treebank()) {
    auto before = parser.parse(s.words, s.tags, s.lemmas);
    auto after = loaded.parse(s.words, s.tags, s.lemmas);
    EXPECT_EQ(after.heads, before.heads);
    EXPECT_EQ(after.labels, before.labels);
  }

  // Without its supertagger the parser would read nothing where it learnt
  // to look: it refuses to load, naming the missing file.
  std::filesystem::remove(folder / "supertagger.bin");
  try {
    DepParser::load(folder / "parser.bin", options.lexicon);
    ADD_FAILURE() << "a parser without its supertagger loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("supertagger.bin"), std::string::npos) << error.what();
  }
  std::filesystem::remove_all(folder);
}

TEST(Supertags, TrainingRefusesSentencesWithoutSupertags) {
  auto options = supertag_training();
  auto sentences = supertagged_treebank();
  // One sentence without supertags is enough for the whole training set to be refused.
  sentences[1].supertags.clear();
  EXPECT_THROW(train_dep_parser(sentences, options), std::invalid_argument);
}

}  // namespace
}  // namespace german
