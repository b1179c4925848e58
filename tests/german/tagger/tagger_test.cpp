/*
 * Trains small taggers on made-up sentences and checks what they tag, store and refuse. The corpus
 * is built from word/TAG text, and a small dictionary adds words the corpus lacks. Both go into
 * train_tagger, whose result holds the tagger and the best epoch. The tests then compare tags with
 * the expected ones, saved files with each other, and cached with uncached decoding. The last test
 * instead loads finished models from disk and is skipped without the shared data or a tagger
 * model.
 */
#include "german/tagger/tagger.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "german/lemmatizer/lemmatizer.h"
#include "german/training/lexicon_compiler.h"
#include "german/training/tagger_evaluation.h"
#include "german/training/tagger_trainer.h"
#include "support/test_paths.h"

namespace german {
namespace {

// The process id keeps test processes running at the same time from writing to each other's files;
// within one process the name must differ.
std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_tagger_" + std::to_string(getpid()) + "_" + name);
}

// "Der/ART Umsatz/NN" -> a sentence with words and tags.
TreebankSentence sentence(const std::string& text) {
  TreebankSentence s;
  std::istringstream in(text);
  for (std::string item; in >> item;) {
    // The last slash divides word from tag, so a word may hold slashes itself: km/h/NN gives km/h
    // and NN.
    auto slash = item.rfind('/');
    s.words.push_back(item.substr(0, slash));
    s.tags.push_back(item.substr(slash + 1));
  }
  return s;
}

// Small made-up news sentences: who changed, how and by how much.
std::vector<TreebankSentence> synthetic_corpus() {
  const char* nouns[] = {"Umsatz", "Gewinn", "Preis", "Absatz", "Verlust", "Export"};
  const char* verbs[] = {"stieg", "sank", "fiel", "wuchs"};
  const char* numbers[] = {"5", "3,2", "12", "0,5", "40"};
  std::vector<TreebankSentence> corpus;
  int k = 0;
  for (const char* noun : nouns)
    for (const char* verb : verbs) {
      // The count runs on across nouns, so with four verbs and five numbers a verb meets another
      // number at the next noun: stieg gets 5 with Umsatz and 40 with Gewinn.
      const char* number = numbers[k++ % 5];
      corpus.push_back(sentence(std::string("Der/ART ") + noun + "/NN " + verb + "/VVFIN um/APPR " +
                                number + "/CARD Prozent/NN ./$."));
      corpus.push_back(sentence(std::string("Im/APPRART Mai/NN ") + verb + "/VVFIN der/ART " +
                                noun + "/NN auf/APPR " + number + "/CARD Euro/NN ./$."));
      // The loop's verb doesn't appear here, so this sentence enters four times for each noun; the
      // corpus has 72 sentences in all.
      corpus.push_back(sentence(std::string("Der/ART ") + noun + "/NN ist/VAFIN deutlich/ADJD " +
                                "gestiegen/VVPP ,/$, sagte/VVFIN er/PPER ./$."));
    }
  return corpus;
}

// Dictionary lines for words the corpus never shows, so that only the
// dictionary features can tag them.
std::shared_ptr<const Lexicon> synthetic_lexicon() {
  // Each line holds form, lemma and analysis, split by tabs. Rendite, kletterte, schrumpfte and
  // die are missing from the corpus; Umsatz, stieg, sank and der occur in both, which gives
  // training examples of how analyses and tags go together.
  return std::make_shared<const Lexicon>(
      compile_lexicon_text("Umsatz\tUmsatz\tSUB:NOM:SIN:MAS\n"
                           "Rendite\tRendite\tSUB:NOM:SIN:FEM\n"
                           "stieg\tsteigen\tVER:3:SIN:PRT:NON\n"
                           "sank\tsinken\tVER:3:SIN:PRT:NON\n"
                           "kletterte\tklettern\tVER:3:SIN:PRT:NON\n"
                           "schrumpfte\tschrumpfen\tVER:3:SIN:PRT:NON\n"
                           "der\tder\tART:DEF:NOM:SIN:MAS\n"
                           "die\tder\tART:DEF:NOM:SIN:FEM\n"));
}

TaggerOptions quick_options() {
  TaggerOptions options;
  // The learning test expects exactly four progress calls, so its numbers change with this one.
  options.epochs = 4;
  options.prune_below = 0.0f;
  return options;
}

TEST(Tagger, LearnsSyntheticCorpusAndGeneralisesThroughTheDictionary) {
  auto corpus = synthetic_corpus();
  std::vector<std::tuple<int, double, double>> progress;
  TaggerOptions options = quick_options();
  options.progress = [&](int epoch, double train, double dev) {
    progress.emplace_back(epoch, train, dev);
  };
  // The corpus is also the development set, so a perfect score there only shows that training fits
  // its own data; the held-out sentences below ask for more.
  auto [tagger, best_epoch] = train_tagger(corpus, corpus, synthetic_lexicon(), options);
  ASSERT_EQ(progress.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::get<0>(progress[i]), i + 1);
  EXPECT_GE(best_epoch, 1);
  EXPECT_LE(best_epoch, 4);
  // Epochs count from 1, the vector from 0.
  EXPECT_EQ(std::get<2>(progress[best_epoch - 1]), 1.0);

  // Unseen words: a verb and a noun known only to the dictionary, a number
  // never seen, and a capitalised unknown word after an article.
  const char* held_out[] = {
      "Der/ART Gewinn/NN kletterte/VVFIN um/APPR 7,25/CARD Prozent/NN ./$.",
      "Im/APPRART Mai/NN schrumpfte/VVFIN die/ART Rendite/NN auf/APPR 99/CARD Euro/NN ./$.",
      "Der/ART Kapitalstock/NN stieg/VVFIN um/APPR 8/CARD Prozent/NN ./$.",
  };
  for (const char* text : held_out) {
    TreebankSentence s = sentence(text);
    EXPECT_EQ(tagger.tag(s.words), s.tags) << text;
  }
  EXPECT_TRUE(tagger.tag({}).empty());
  // Odd tokens get a tag, quickly.
  EXPECT_EQ(tagger.tag({"", std::string(100000, 'x'), "\xff"}).size(), 3u);
}

TEST(Tagger, TrainingIsReproducibleAndSaveLoadKeepsTags) {
  auto corpus = synthetic_corpus();
  auto lexicon = synthetic_lexicon();
  auto first = temp_file("first.bin"), second = temp_file("second.bin");
  // Two separate trainings on equal input; comparing whole files also catches differences that
  // don't show in the tags.
  train_tagger(corpus, corpus, lexicon, quick_options()).tagger.save(first);
  Tagger trained = train_tagger(corpus, corpus, lexicon, quick_options()).tagger;
  trained.save(second);
  auto bytes = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bytes(first), bytes(second));

  Tagger loaded = Tagger::load(second, lexicon);
  EXPECT_EQ(loaded.tag_names(), trained.tag_names());
  for (const auto& s : corpus) EXPECT_EQ(loaded.tag(s.words), trained.tag(s.words));
  std::filesystem::remove(first);
  std::filesystem::remove(second);
}

// The score cache must give exactly what scoring every feature gives, also
// after it has been emptied for lack of room.
TEST(Tagger, CachedScoresAgreeWithUncachedDecoding) {
  auto corpus = synthetic_corpus();
  Tagger tagger = train_tagger(corpus, corpus, synthetic_lexicon(), quick_options()).tagger;
  std::vector<std::string> words = {"Der", "Umsatz", "stieg", "um", "5", "Prozent", "."};
  auto expected = tagger.tag_without_cache(words);
  EXPECT_EQ(tagger.tag(words), expected);
  EXPECT_EQ(tagger.tag(words), expected);  // now from the cache
  // Enough new word forms to overflow the cache: it is emptied between
  // sentences, never in the middle of one.
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> filler = words;
    // Numbers don't repeat: round 0 ends at Wort1699 and round 1 starts at Wort1700, so 20 rounds
    // bring 34,000 new forms.
    for (int i = 0; i < 1700; ++i) filler.push_back("Wort" + std::to_string(round * 1700 + i));
    // The known words stand at both ends, so their scores are needed again after 1,700 new forms
    // within the same sentence.
    filler.insert(filler.end(), words.begin(), words.end());
    ASSERT_EQ(tagger.tag(filler), tagger.tag_without_cache(filler)) << "round " << round;
  }
  EXPECT_EQ(tagger.tag(words), expected);
}

TEST(Tagger, RefusesBrokenInputAndFiles) {
  auto lexicon = synthetic_lexicon();
  EXPECT_THROW(train_tagger({}, {}, lexicon, quick_options()), std::invalid_argument);
  EXPECT_THROW(train_tagger(synthetic_corpus(), {}, nullptr, quick_options()),
               std::invalid_argument);
  EXPECT_THROW(Tagger::load(temp_file("missing.bin"), lexicon), std::runtime_error);
  auto path = temp_file("lexicon_as_tagger.bin");
  // A well-formed file of another kind: load must reject it by its content, since the path exists
  // and can be read.
  lexicon->save(path);
  EXPECT_THROW(Tagger::load(path, lexicon), std::runtime_error);
  std::filesystem::remove(path);
}

// The shipped model on the held-out part of the treebanks.
TEST(Tagger, ShippedModelReachesItsAccuracy) {
  auto data = quantivo::testing::shared_data_dir();
  auto models = quantivo::testing::fixture_dir() / ".." / ".." / "models" / "de";
  if (!data || !std::filesystem::exists(models / "tagger.bin"))
    GTEST_SKIP() << "needs the shared data and a trained model";
  auto lexicon = std::make_shared<const Lexicon>(Lexicon::load(models / "lexicon.bin"));
  Tagger tagger = Tagger::load(models / "tagger.bin", lexicon);
  Lemmatizer lemmatizer = Lemmatizer::load(models / "lemmatizer.bin", lexicon);
  Corpus corpus = load_corpus(*data);
  TagScore tags = evaluate_tagger(tagger, corpus.test, corpus.train);
  EXPECT_GE(tags.all.accuracy(), 0.97);
  LemmaScore lemmas = evaluate_lemmatizer(tagger, lemmatizer, corpus.test);
  // Lemmas are judged here with the tagger's own tags, so tagging mistakes can count against this
  // figure too.
  EXPECT_GE(lemmas.with_predicted_tags.accuracy(), 0.96);
  for (const auto& row : change_word_lemmas(tagger, lemmatizer))
    EXPECT_TRUE(row.right()) << row.word << ": " << row.lemma << " instead of "
                             << row.expected_lemma;
}

}  // namespace
}  // namespace german
