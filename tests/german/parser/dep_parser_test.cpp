#include "german/parser/dep_parser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "german/parser/punctuation_attachment.h"
#include "german/training/dep_parser_trainer.h"
#include "german/training/lexicon_compiler.h"
#include "german/training/supertags.h"
#include "german/training/treebank.h"
#include "support/small_treebank.h"
#include "support/test_paths.h"

namespace german {
namespace {

using testing::small_treebank;

// Greedy (beam 1) and beam search, which trains on whole sentences; with
// more than one run, the weights are the mean of the runs'.
DepParser trained_on_small_treebank(int beam, int runs = 1) {
  ParserTraining options;
  options.epochs = 15;
  options.min_lift_count = 1;
  options.prune_below = 0.0f;
  options.beam = beam;
  options.runs = runs;
  return train_dep_parser(small_treebank(), options);
}

struct Training {
  int beam, runs;
};
constexpr Training kTrainings[] = {{1, 1}, {4, 1}, {1, 2}, {4, 3}};
constexpr int kBeams[] = {1, 4};

// One root labelled "ROOT" and no other, heads inside the sentence, no cycle.
void expect_well_formed(const DependencyParse& parse, std::size_t words) {
  ASSERT_EQ(parse.heads.size(), words);
  ASSERT_EQ(parse.labels.size(), words);
  if (words == 0) return;
  int roots = 0;
  for (std::size_t w = 0; w < words; ++w) {
    int head = parse.heads[w];
    ASSERT_TRUE(head >= -1 && head < static_cast<int>(words)) << "word " << w;
    ASSERT_NE(head, static_cast<int>(w));
    EXPECT_EQ(parse.labels[w] == "ROOT", head == -1) << "word " << w << ": " << parse.labels[w];
    roots += head == -1;
    int up = static_cast<int>(w);
    for (std::size_t steps = 0; up != -1; ++steps) {
      ASSERT_LE(steps, words) << "cycle through word " << w;
      up = parse.heads[up];
    }
  }
  EXPECT_EQ(roots, 1);
}

// Punctuation marks hang where the treebanks' conversion rule puts them, given
// the rest of the tree.
void expect_marks_by_rule(const DependencyParse& parse, const std::vector<std::string>& words,
                          const std::vector<std::string>& tags) {
  auto root = std::find(parse.heads.begin(), parse.heads.end(), -1) - parse.heads.begin();
  if (tags.size() != words.size() || root == static_cast<long>(words.size()) ||
      is_punctuation_tag(tags[root]))
    return;
  TreebankSentence s;
  s.words = words;
  s.tags = tags;
  s.heads = parse.heads;
  s.labels = parse.labels;
  attach_punctuation(s, static_cast<int>(root));
  EXPECT_EQ(parse.heads, s.heads);
  EXPECT_EQ(parse.labels, s.labels);
}

TEST(DepParser, LearnsSmallTreebankIncludingACrossingArc) {
  for (auto [beam, runs] : kTrainings) {
    DepParser parser = trained_on_small_treebank(beam, runs);
    for (const auto& s : small_treebank()) {
      SCOPED_TRACE("beam " + std::to_string(beam) + ", runs " + std::to_string(runs) + ": " +
                   s.words[0] + " " + s.words[1]);
      DependencyParse parse = parser.parse(s.words, s.tags, s.lemmas);
      EXPECT_EQ(parse.heads, s.heads);
      EXPECT_EQ(parse.labels, s.labels);
    }
  }
}

TEST(DepParser, ParsesTheSameAfterSaveAndLoad) {
  // The beam width travels with the model.
  DepParser parser = trained_on_small_treebank(4);
  auto file = std::filesystem::temp_directory_path() /
              ("quantivo_parser_" + std::to_string(getpid()) + ".bin");
  parser.save(file);
  DepParser loaded = DepParser::load(file, nullptr);
  EXPECT_EQ(loaded.labels(), parser.labels());
  EXPECT_EQ(loaded.beam(), 4);
  std::vector<std::string> words = {"Die", "Preise", "sanken", "um", "zwei", "Prozent", "."};
  std::vector<std::string> tags = {"ART", "NN", "VVFIN", "APPR", "CARD", "NN", "$."};
  auto before = parser.parse(words, tags, {});
  auto after = loaded.parse(words, tags, {});
  EXPECT_EQ(after.heads, before.heads);
  EXPECT_EQ(after.labels, before.labels);

  // A damaged file names itself instead of parsing with half a model.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  try {
    DepParser::load(file, nullptr);
    ADD_FAILURE() << "a truncated model loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
  std::filesystem::remove(file);
  EXPECT_THROW(DepParser::load(file, nullptr), std::runtime_error);
}

TEST(DepParser, ParsesWithTheBeamItIsToldToParseWith) {
  ParserTraining options;
  options.epochs = 2;
  options.beam = 4;
  EXPECT_EQ(train_dep_parser(small_treebank(), options).beam(), 4);
  options.parse_beam = 6;
  EXPECT_EQ(train_dep_parser(small_treebank(), options).beam(), 6);
}

TEST(DepParser, GivesOneTreeForAnyInput) {
  struct Case {
    const char* name;
    std::vector<std::string> words, tags;
  };
  std::vector<Case> cases = {
      {"empty", {}, {}},
      {"one word", {"Ja"}, {"PTKANT"}},
      {"punctuation only", {"(", "...", ")", "."}, {"$(", "$(", "$(", "$."}},
      {"unknown tags", {"xq", "zz", "yy"}, {"", "NN?", "FOO"}},
      {"missing tags", {"Der", "Umsatz", "stieg"}, {}},
  };
  Case long_one{"long run of words", {}, {}};
  for (int i = 0; i < 300; ++i) {
    long_one.words.push_back(i % 7 == 6 ? "," : "und");
    long_one.tags.push_back(i % 7 == 6 ? "$," : "KON");
  }
  cases.push_back(long_one);
  for (int beam : kBeams) {
    DepParser parser = trained_on_small_treebank(beam);
    for (const auto& c : cases) {
      SCOPED_TRACE("beam " + std::to_string(beam) + ": " + c.name);
      auto parse = parser.parse(c.words, c.tags, {});
      expect_well_formed(parse, c.words.size());
      expect_marks_by_rule(parse, c.words, c.tags);
    }
  }
}

// A quick model from part of the training split, then every test sentence.
TEST(DepParser, GivesWellFormedTreesOnTheTestSplit) {
  auto data = quantivo::testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "shared data not available";
  Corpus corpus = load_corpus(*data);
  std::vector<TreebankSentence> sample(
      corpus.train.begin(), corpus.train.begin() + std::min<std::size_t>(200, corpus.train.size()));
  for (int beam : kBeams) {
    ParserTraining options;
    options.epochs = 2;
    options.beam = beam;
    DepParser parser = train_dep_parser(sample, options);
    for (const auto& s : corpus.test) {
      SCOPED_TRACE("beam " + std::to_string(beam) + ": " + s.source + "/" + s.id);
      auto parse = parser.parse(s.words, s.tags, s.lemmas);
      expect_well_formed(parse, s.words.size());
      if (HasFatalFailure()) return;
      expect_marks_by_rule(parse, s.words, s.tags);
    }
  }
}

// A parser with a supertagger tags every sentence again; the supertagger's word
// cache is per thread, so threads sharing the parser (with the greedy parse and
// with the beam) get the trees one thread gets. Made-up words fill the caches.
TEST(DepParser, ServesSeveralThreadsAtOnceWithASupertagger) {
  auto lexicon = std::make_shared<const Lexicon>(compile_lexicon_text(""));
  TaggerOptions tagging;
  tagging.epochs = 10;
  auto supertagger =
      std::make_shared<const Tagger>(train_supertagger(small_treebank(), {}, lexicon, tagging));
  std::vector<TreebankSentence> inputs;
  for (int i = 0; i < 300; ++i) {
    for (TreebankSentence s : small_treebank()) {
      s.words[1] = "Wort" + std::to_string(i);
      s.words.back() = "Ende" + std::to_string(i);
      inputs.push_back(std::move(s));
    }
  }
  for (int beam : kBeams) {
    ParserTraining options;
    options.epochs = 5;
    options.min_lift_count = 1;
    options.prune_below = 0.0f;
    options.beam = beam;
    options.lexicon = lexicon;
    options.supertagger = supertagger;
    auto training = small_treebank();
    for (auto& s : training) s.supertags = tree_supertags(s);
    const DepParser parser = train_dep_parser(training, options);
    std::vector<DependencyParse> alone;
    for (const auto& s : inputs) alone.push_back(parser.parse(s.words, s.tags, s.lemmas));
    // A copy is another cache owner: whatever cache this thread filled is given
    // up, so that the workers start without the words in any cache.
    Tagger(*supertagger).tag({"leer"});

    std::vector<int> different(4, 0);
    std::vector<std::thread> workers;
    std::latch start(4);
    for (int t = 0; t < 4; ++t)
      workers.emplace_back([&, t] {
        start.arrive_and_wait();
        // Each thread starts elsewhere, so that they meet different words at once.
        for (std::size_t k = 0; k < inputs.size(); ++k) {
          std::size_t i = (k + static_cast<std::size_t>(t) * inputs.size() / 4) % inputs.size();
          auto parse = parser.parse(inputs[i].words, inputs[i].tags, inputs[i].lemmas);
          different[t] += parse.heads != alone[i].heads || parse.labels != alone[i].labels;
        }
      });
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(different, std::vector<int>(4, 0)) << "beam " << beam;
  }
}

}  // namespace
}  // namespace german
