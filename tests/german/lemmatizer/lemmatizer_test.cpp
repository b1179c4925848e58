#include "german/lemmatizer/lemmatizer.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "german/training/lemmatizer_trainer.h"
#include "german/training/lexicon_compiler.h"

namespace german {
namespace {

std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_lemmatizer_" + std::to_string(getpid()) + "_" + name);
}

void write_gzip(const std::filesystem::path& path, const std::string& text) {
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
  gzclose(file);
}

// "word/TAG/lemma ..." -> a sentence with gold lemmas.
TreebankSentence sentence(const std::string& text) {
  TreebankSentence s;
  std::istringstream in(text);
  for (std::string item; in >> item;) {
    auto first = item.find('/'), second = item.rfind('/');
    s.words.push_back(item.substr(0, first));
    s.tags.push_back(item.substr(first + 1, second - first - 1));
    s.lemmas.push_back(item.substr(second + 1));
  }
  return s;
}

class LemmatizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lexicon_ = std::make_shared<const Lexicon>(
        compile_lexicon_text("Frauen\tFrau\tSUB:NOM:PLU:FEM\n"
                             "Euro\tEuro\tSUB:NOM:SIN:MAS\n"
                             "Kreationen\tKreation\tSUB:NOM:PLU:FEM\n"
                             "Plus\tPlus\tSUB:NOM:SIN:NEU\n"
                             "stieg\tsteigen\tVER:3:SIN:PRT:NON\n"
                             "gestiegen\tsteigen\tVER:PA2:NON\n"
                             "gesackt\tabsacken\tVER:PA2:NON\n"
                             "gestiegen\tgestiegen\tPA2:PRD:GRU:VER\n"
                             "die\tder\tART:DEF:NOM:SIN:FEM\n"
                             "die\tder\tPRO:DEM:NOM:SIN:FEM\n"
                             "dieses\tdies\tPRO:DEM:NOM:SIN:NEU:BEG\n"
                             "stärkste\tstark\tADJ:NOM:SIN:FEM:SUP:DEF\n"
                             "fünf\tfünf\tZAL\n"
                             "Arm\tArm\tSUB:NOM:SIN:MAS\n"
                             "arm\tarm\tADJ:PRD:GRU\n"));
    lookup_ = temp_file("lookup.json.gz");
    write_gzip(lookup_, R"({"Gewinne": "Gewinn", "beliefen": "belaufen", "ums": "um"})");
    // Gold lemmas teach the treebank's own conventions and suffix rules.
    train_ = {
        sentence("dieses/PDAT/dieser Jahr/NN/Jahr ./$./."),
        sentence("Am/APPRART/an Montag/NN/Montag ./$./."),
        sentence("Fahrzeugen/NN/Fahrzeug Ländern/NN/Land Werken/NN/Werk ./$./."),
        sentence("Tischen/NN/Tisch Dächern/NN/Dach Bergen/NN/Berg ./$./."),
    };
  }
  void TearDown() override { std::filesystem::remove(lookup_); }

  std::shared_ptr<const Lexicon> lexicon_;
  std::filesystem::path lookup_;
  std::vector<TreebankSentence> train_;
};

void expect_lemmas(const Lemmatizer& lemmatizer) {
  struct Case {
    const char *word, *tag, *lemma;
  };
  const Case cases[] = {
      {",", "$,", ","},                              // punctuation is its own lemma
      {"3,2", "CARD", "3,2"},                        // so are numbers
      {"Fünf", "CARD", "fünf"},                      // number words via the dictionary
      {"dieses", "PDAT", "dieser"},                  // a learned pair beats the dictionary
      {"Am", "APPRART", "an"},                       // contractions as the treebank has them
      {"Frauen", "NN", "Frau"},                      // dictionary by the tag's classes
      {"stieg", "VVFIN", "steigen"},                 //
      {"gestiegen", "VVPP", "steigen"},              // the verb reading, not the adjective's
      {"gestiegen", "ADJD", "gestiegen"},            // the adjective reading
      {"Die", "ART", "der"},                         // a sentence-initial capital lowered
      {"EURO", "NN", "Euro"},                        // capitals in title case
      {"Arm", "NN", "Arm"},                          // the class decides between readings
      {"arm", "ADJD", "arm"},                        //
      {"Gewinne", "NN", "Gewinn"},                   // the lookup table for open classes
      {"beliefen", "VVFIN", "belaufen"},             //
      {"ums", "APPRART", "ums"},                     // … but not for closed ones
      {"Parfümkreationen", "NN", "Parfümkreation"},  // head of an unknown compound
      {"umsatzstärkste", "ADJA", "umsatzstark"},     //
      {"abgesackt", "VVPP", "absacken"},             // a particle the head's lemma holds
      {"angestiegen", "VVPP", "ansteigen"},          // … and adds one it lacks
      {"Export-Plus", "NN", "Export-Plus"},          // after the last hyphen
      {"Schulen", "NN", "Schul"},                    // a learned suffix rule (-en cut)
      {"Xyzzy", "NN", "Xyzzy"},                      // nothing known: the word itself
      {"xyzzy", "ADV", "xyzzy"},                     //
      {"", "NN", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lemmatizer.lemma(c.word, c.tag), c.lemma) << c.word;
}

TEST_F(LemmatizerTest, FindsLemmasInOrderOfTrust) {
  expect_lemmas(build_lemmatizer(train_, lexicon_, lookup_));
}

TEST_F(LemmatizerTest, SaveAndLoadKeepEveryLemma) {
  auto path = temp_file("lemmatizer.bin");
  build_lemmatizer(train_, lexicon_, lookup_).save(path);
  expect_lemmas(Lemmatizer::load(path, lexicon_));
  std::filesystem::remove(path);
}

TEST_F(LemmatizerTest, NounsKeepTheirCapital) {
  // The lookup table knows no parts of speech: "Leiden" maps to the verb.
  auto table = temp_file("verbs.json.gz");
  write_gzip(table, R"({"Leiden": "leiden", "Tragen": "tragen"})");
  Lemmatizer lemmatizer = build_lemmatizer({}, lexicon_, table);
  EXPECT_EQ(lemmatizer.lemma("Leiden", "NN"), "Leiden");
  EXPECT_EQ(lemmatizer.lemma("Tragen", "VVINF"), "tragen");
  EXPECT_EQ(lemmatizer.lemma("Gewinne", "NN"), "Gewinne");  // not in this table
  std::filesystem::remove(table);
}

TEST_F(LemmatizerTest, KeepsOnlyTheLookupEntriesTheRulesMiss) {
  auto table = temp_file("mixed.json.gz");
  // "Hallen": the learned -en rule gives "Hall" anyway; "Tragen" (a verb's
  // lemma) matters for verb tags though nouns keep the form.
  write_gzip(table, R"({"Gewinne": "Gewinn", "Hallen": "Hall", "Tragen": "tragen",
                        "beliefen": "belaufen"})");
  auto train = train_;  // the -en rule for names too
  train.push_back(sentence("Werken/NE/Werk Bergen/NE/Berg ./$./."));
  Lemmatizer lemmatizer = build_lemmatizer(train, lexicon_, table);
  EXPECT_EQ(lemmatizer.lookup_forms(), 3u);
  struct Case {
    const char *word, *tag, *lemma;
  };
  const Case cases[] = {{"Hallen", "NN", "Hall"},         {"Messe-Hallen", "NN", "Messe-Hall"},
                        {"Gewinne", "NN", "Gewinn"},      {"Tragen", "VVINF", "tragen"},
                        {"Tragen", "NN", "Tragen"},       {"beliefen", "VVFIN", "belaufen"},
                        {"Beliefen", "VVFIN", "belaufen"}};
  for (const auto& c : cases) EXPECT_EQ(lemmatizer.lemma(c.word, c.tag), c.lemma) << c.word;
  std::filesystem::remove(table);
}

TEST_F(LemmatizerTest, LemmatizesSentencesAndRefusesBrokenInput) {
  Lemmatizer lemmatizer = build_lemmatizer(train_, lexicon_, lookup_);
  EXPECT_EQ(lemmatizer.lemmatize({"Die", "Frauen", "stieg", "."}, {"ART", "NN", "VVFIN", "$."}),
            (std::vector<std::string>{"der", "Frau", "steigen", "."}));
  // A freak token stays cheap and keeps its compound head.
  std::string freak(100000, 'x');
  EXPECT_EQ(lemmatizer.lemma(freak + "kreationen", "NN"), freak + "kreation");
  EXPECT_THROW(lemmatizer.lemmatize({"Die"}, {}), std::invalid_argument);
  EXPECT_THROW(build_lemmatizer(train_, lexicon_, temp_file("missing.json.gz")),
               std::runtime_error);
  auto broken = temp_file("broken.json.gz");
  write_gzip(broken, "[not an object");
  EXPECT_THROW(build_lemmatizer(train_, lexicon_, broken), std::runtime_error);
  std::filesystem::remove(broken);
  EXPECT_THROW(Lemmatizer::load(temp_file("missing.bin"), lexicon_), std::runtime_error);
}

// Training tags folds of the treebank in parallel with one lemmatiser.
TEST_F(LemmatizerTest, ServesSeveralThreadsAtOnce) {
  const Lemmatizer lemmatizer = build_lemmatizer(train_, lexicon_, lookup_);
  std::vector<std::thread> workers;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i) {
        std::string word = "Wort" + std::to_string(i % 3000);
        wrong[t] += lemmatizer.lemma(word, "NN") != word;
        wrong[t] += lemmatizer.lemma("Frauen", "NN") != "Frau";
      }
    });
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace german
