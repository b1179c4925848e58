/*
 * Checks two steps of making silver data: reading article texts from a file with one JSON object
 * per line, and turning such texts into parsed training sentences. The reader is tried on a
 * temporary file that is first valid, then broken, then gone. For the second step, models trained
 * on the small treebank parse raw text whose sentences match that treebank, so its hand-made trees
 * serve as the expected output. The models have to exist before the pipeline is built, because it
 * is handed a pointer to the supertagger.
 */
#include "german/training/silver_trees.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "german/training/lemmatizer_trainer.h"
#include "german/training/lexicon_compiler.h"
#include "german/training/supertags.h"
#include "support/small_treebank.h"

namespace german {
namespace {

using testing::small_treebank;

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files.
std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_silver_" + std::to_string(getpid()) + "_" + name);
}

TEST(SilverTrees, ReadsArticleTextsAndNamesTheLineOfABadOne) {
  auto file = temp_file("articles.jsonl");
  std::ofstream(file) << R"({"id": 1, "text": "Der Umsatz stieg."})"
                      << "\n\n"
                      << R"({"id": 2, "text": "Die Preise sanken."})"
                      << "\n";
  EXPECT_EQ(read_article_texts(file),
            (std::vector<std::string>{"Der Umsatz stieg.", "Die Preise sanken."}));

  std::ofstream(file, std::ios::app) << R"({"id": 3})"
                                     << "\n";
  try {
    read_article_texts(file);
    ADD_FAILURE() << "an article without text was read";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("line 4"), std::string::npos) << error.what();
  }
  std::filesystem::remove(file);
  EXPECT_THROW(read_article_texts(file), std::runtime_error);
}

// A tagger, lemmatiser, supertagger and greedy parser that know the small treebank.
struct SmallModels {
  // Members are initialised in the order of declaration, so the lexicon must stay above the models
  // that take it.
  std::shared_ptr<const Lexicon> lexicon =
      std::make_shared<const Lexicon>(compile_lexicon_text(""));
  Tagger tagger = train_tagger(small_treebank(), {}, lexicon, TaggerOptions{}).tagger;
  Tagger supertagger = train_supertagger(small_treebank(), {}, lexicon, TaggerOptions{});
  Lemmatizer lemmatizer = build_lemmatizer(small_treebank(), lexicon, {});
  // The lambda is called on the spot, which lets the options be set before the parser is trained
  // within a member initialiser.
  DepParser teacher = [] {
    ParserTraining options;
    options.epochs = 15;
    options.min_lift_count = 1;
    options.prune_below = 0.0f;
    return train_dep_parser(small_treebank(), options);
  }();
};

TEST(SilverTrees, ParseEachSentenceOfTheArticlesAsTheTeacherDoes) {
  SmallModels models;
  std::vector<std::string> texts = {
      "Der Umsatz stieg um fünf Prozent. Die Firma hat neue Mitarbeiter eingestellt.",
      "Im Mai sanken die Preise deutlich."};
  auto trees =
      silver_trees(texts, {models.tagger, models.lemmatizer, models.teacher, &models.supertagger});
  ASSERT_EQ(trees.size(), 3u);
  auto gold = small_treebank();
  // Silver and gold sentences are compared by index, so the texts must keep the treebank's order.
  for (std::size_t k = 0; k < trees.size(); ++k) {
    const TreebankSentence& tree = trees[k];
    SCOPED_TRACE(tree.id);
    EXPECT_EQ(tree.source, "silver");
    EXPECT_EQ(tree.words, gold[k].words);
    EXPECT_EQ(tree.tags, gold[k].tags);
    EXPECT_EQ(tree.heads, gold[k].heads);
    EXPECT_EQ(tree.labels, gold[k].labels);
    EXPECT_EQ(tree.supertags, tree_supertags(gold[k]));
    EXPECT_EQ(tree.lemmas.size(), tree.words.size());
  }
  // An id is the text's position and the sentence's position within it, both from 1; the count
  // starts again with each text.
  EXPECT_EQ(trees[0].id, "1.1");
  EXPECT_EQ(trees[1].id, "1.2");
  EXPECT_EQ(trees[2].id, "2.1");
  // "Prozent." : no blank before the full stop, one after it.
  EXPECT_EQ(trees[0].space_after, (std::vector<bool>{true, true, true, true, true, false, true}));

  // Sentences longer than the limit, and a pipeline without supertagger.
  auto short_only = silver_trees({"Der Umsatz stieg um fünf Prozent. Ja."},
                                 {models.tagger, models.lemmatizer, models.teacher, nullptr, 3});
  // With a limit of 3 the first sentence, seven tokens long, is left out, while "Ja ." with two is
  // kept.
  ASSERT_EQ(short_only.size(), 1u);
  EXPECT_EQ(short_only[0].words, (std::vector<std::string>{"Ja", "."}));
  EXPECT_TRUE(short_only[0].supertags.empty());
}

}  // namespace
}  // namespace german
