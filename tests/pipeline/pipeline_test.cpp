#include "pipeline/pipeline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/engine_log.h"
#include "base/log_redaction.h"
#include "json/json_writer.h"
#include "json/record_json.h"
#include "support/fake_parser.h"
#include "support/scoped_environment.h"
#include "support/shipped_pipeline.h"
#include "support/test_paths.h"

namespace quantivo {
namespace {

using Strings = std::vector<std::string>;

// Tests that need other options call make_pipeline again, which replaces the pipeline and both
// observing pointers together.
class FakePipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_pipeline({});
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed; a later log line would otherwise reach a dead object.
    previous_sink =
        engine::replace_log_sink([this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override { engine::replace_log_sink(previous_sink); }

  void make_pipeline(PipelineOptions options) {
    auto segmenter = std::make_unique<testing::FakeParser>();
    auto parser = std::make_unique<testing::FakeParser>();
    // The plain pointers are taken before the moves below, which leave the unique_ptrs empty. The
    // pipeline owns the parsers, so these pointers are valid only until it is replaced or
    // destroyed.
    segmented = segmenter.get();
    analysed = parser.get();
    pipeline = std::make_unique<Pipeline>(std::move(segmenter), std::move(parser), options);
  }

  std::unique_ptr<Pipeline> pipeline;
  testing::FakeParser* segmented = nullptr;
  testing::FakeParser* analysed = nullptr;
  Strings lines;
  engine::LogSink previous_sink;
};

TEST_F(FakePipelineTest, OnlyCorrectedSentencesThatMayHoldAPercentWordAreParsed) {
  EXPECT_TRUE(pipeline->text_records("Es kostet EUR12 mehr. Er stieg um 5 Prozent.").empty());
  // The segmenter gets the text with "EUR12" as written, so sentences are split before they are
  // corrected. The first sentence has no percent word and never reaches the second parser.
  EXPECT_EQ(segmented->parsed_texts, Strings{"Es kostet EUR12 mehr. Er stieg um 5 Prozent."});
  EXPECT_EQ(analysed->parsed_texts, Strings{"Er stieg um 5 Prozent."});
  EXPECT_TRUE(lines.empty()) << "corrections are logged only when asked for";
}

TEST_F(FakePipelineTest, CorrectionsAreLoggedWhenAskedFor) {
  // With the variable set to 1 the log holds the sentences themselves; the test further down
  // covers the default, a summary in their place.
  testing::ScopedEnvironment full_text(log_text_variable, "1");
  make_pipeline({.log_corrections = true});
  ParseBudget budget;
  pipeline->sentence_records("Es kostet EUR12 oder 5 % mehr.", budget);
  EXPECT_EQ(analysed->parsed_texts, Strings{"Es kostet EUR 12 oder 5 % mehr."});
  EXPECT_EQ(lines, (Strings{"Original sentence:  Es kostet EUR12 oder 5 % mehr.",
                            "Corrected sentence: Es kostet EUR 12 oder 5 % mehr."}));
}

// Bytes that are not UTF-8 are refused at every way in with a message that
// says so, before any regular expression or parser reads them.
TEST_F(FakePipelineTest, TextThatIsNotUtf8IsAnInvalidArgument) {
  // The byte 0xff occurs nowhere in valid UTF-8. The text also has "5 Prozent", so it would not be
  // dropped merely for lacking a percent word.
  const std::string bad = "Er stieg um 5 Prozent \xff.";
  ParseBudget budget;
  // One call for each way in, with the title and the content of an article tried separately. A new
  // public method that takes text belongs in this list.
  const std::function<void()> calls[] = {
      [&] {
        pipeline->analyse_article({std::nullopt, bad});
      },
      [&] {
        pipeline->analyse_article({bad, "Gut."});
      },
      [&] { pipeline->text_records(bad); },
      [&] { pipeline->sentences(bad); },
      [&] { pipeline->sentence_records(bad, budget); },
      [&] { pipeline->parsed_sentences(bad); },
      [&] { pipeline->analyse_sentence(bad); },
      [&] {
        pipeline->analyse_words({"Er", bad});
      },
  };
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("not valid UTF-8"), std::string::npos)
          << error.what();
    }
  }
  EXPECT_TRUE(analysed->parsed_texts.empty());
}

TEST_F(FakePipelineTest, LoggedCorrectionsShowSentencesAsLengthAndHashByDefault) {
  // Removes the variable for this test, so that a value set in the surrounding environment cannot
  // change the expected lines.
  testing::ScopedEnvironment unset(log_text_variable, nullptr);
  make_pipeline({.log_corrections = true});
  ParseBudget budget;
  pipeline->sentence_records("Es sind EUR12 oder 5 % mehr.", budget);
  // Nothing in this sentence needs correcting, so the two expected lines both come from the call
  // before it.
  pipeline->sentence_records("Es sind 12 oder 5 % mehr.", budget);
  EXPECT_EQ(lines,
            (Strings{"Original sentence:  " + text_summary("Es sind EUR12 oder 5 % mehr."),
                     "Corrected sentence: " + text_summary("Es sind EUR 12 oder 5 % mehr.")}))
      << "an unchanged sentence logs nothing";
}

TEST_F(FakePipelineTest, WordsAreParsedAsTheyAreAndRunThroughTheParsersSteps) {
  make_pipeline({.log_corrections = true});
  // "EUR12" and "3 000" are spellings the corrections would change, so finding them again in the
  // document shows that words bypass that step. A word may even contain a space and remains one
  // token.
  const std::vector<std::string> words{"EUR12", "Mio", ".", "3 000", "Euro", "."};
  const auto analysed_words = pipeline->analyse_words(words);
  const Document& document = *analysed_words.document;
  ASSERT_EQ(document.size(), words.size());
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(document[i].text(), words[i]);
  EXPECT_EQ(document.sentences().size(), 2u) << "the parser's steps split the sentences";
  // Words take another route than parse, which would have recorded a text here.
  EXPECT_TRUE(analysed->parsed_texts.empty());
  EXPECT_TRUE(lines.empty()) << "words are not corrected";
}

TEST_F(FakePipelineTest, AbbreviationsDoNotEndSentences) {
  // The space after a sentence stays with it, so the pieces joined together give the input back.
  EXPECT_EQ(pipeline->sentences("Es waren ca. 5 Prozent. Gut."),
            (Strings{"Es waren ca. 5 Prozent. ", "Gut."}));
}

TEST_F(FakePipelineTest, ArticleTextsComeTitleFirstAndBlankOnesAreSkipped) {
  pipeline->analyse_article({"Die <b>Lage</b>", "<p>Es lief gut.</p><p> </p><br>Z&uuml;rich"});
  EXPECT_EQ(segmented->parsed_texts, (Strings{"Die Lage", "Es lief gut.", "Zürich"}));
  segmented->parsed_texts.clear();
  // Plain text: the title as it stands, the content in paragraphs at blank lines.
  pipeline->analyse_article({"Die <b>Lage</b>", "Es lief\ngut.\n \n\nZürich", ContentForm::text});
  // In plain text the tags stay, and a line holding only a space still separates paragraphs. Each
  // paragraph ends in one newline, even the last, which had none in the input.
  EXPECT_EQ(segmented->parsed_texts, (Strings{"Die <b>Lage</b>", "Es lief\ngut.\n", "Zürich\n"}));
}

TEST_F(FakePipelineTest, ParsedSentencesGiveEveryTokenItsHeadInTheSentence) {
  const auto parsed = pipeline->parsed_sentences("Er kam. Sie ging weg.").sentences;
  ASSERT_EQ(parsed.size(), 2u);
  ASSERT_EQ(parsed[1].tokens.size(), 4u);
  EXPECT_EQ(parsed[1].tokens[2].form, "weg");
  // Positions count from the start of the whole text and exclude the end: "weg" covers 17 to 20,
  // although its sentence begins at 8.
  EXPECT_EQ(parsed[1].tokens[2].range, (TextRange{17, 20}));
  EXPECT_EQ(parsed[1].text, "Sie ging weg.");
  for (const auto& sentence : parsed)
    for (std::size_t k = 0; k < sentence.tokens.size(); ++k) {
      // Numbers start at 1 in each sentence, which leaves 0 free to mark a root as the head.
      EXPECT_EQ(sentence.tokens[k].id, static_cast<int>(k) + 1);
      EXPECT_EQ(sentence.tokens[k].head, 0) << "the stand-in leaves every token a root";
    }
}

TEST(PipelineTest, AMissingParserIsRefused) {
  EXPECT_THROW(Pipeline(nullptr, std::make_unique<testing::FakeParser>()), std::invalid_argument);
  EXPECT_THROW(Pipeline(std::make_unique<testing::FakeParser>(), nullptr), std::invalid_argument);
}

TEST(PipelineTest, AModelFolderThatIsNotThereIsNamed) {
  try {
    Pipeline pipeline("/nonexistent/model");
    FAIL() << "loaded a model from nowhere";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("/nonexistent/model"), std::string::npos);
  }
}

// A folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    // The process number keeps test runs going on at the same time apart. A folder left by an
    // earlier run with the same number is cleared first, so the tests start from an empty one.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The word lists are read when the Pipeline is made: a missing or broken list
// stops every front end there, naming the file.
TEST(PipelineTest, AWordListThatCannotBeReadIsNamedAtConstruction) {
  ScratchFolder folder("quantivo-word-lists");
  const auto make = [&folder] {
    Pipeline pipeline(std::make_unique<testing::FakeParser>(),
                      std::make_unique<testing::FakeParser>(),
                      PipelineOptions{.word_list_dir = folder.path()});
  };
  // Gives the error text, or an empty string if nothing was thrown; the searches below then fail,
  // as they should.
  const auto message = [&make]() -> std::string {
    try {
      make();
    } catch (const std::runtime_error& failure) {
      return failure.what();
    }
    return "";
  };
  const std::string file = (folder.path() / "individuals.txt").string();
  EXPECT_NE(message().find(file), std::string::npos) << "no list at all";
  // The temporary stream is closed at the end of the statement, so the bytes are on file before
  // the next line reads them.
  std::ofstream(folder.path() / "individuals.txt", std::ios::binary) << "Frau\n\xff";
  EXPECT_NE(message().find(file + " is not UTF-8"), std::string::npos)
      << "a list that is not UTF-8";
  std::ofstream(folder.path() / "individuals.txt", std::ios::binary) << "Frau\nKind";
  // The last line needs no newline, and a folder with this one list is enough.
  EXPECT_NO_THROW(make());
}

// Without a word-list folder, a model folder <root>/models/de takes the lists
// in <root>/rsc, not the shipped ones.
TEST(PipelineTest, TheWordListsBesideTheModelFolderAreRead) {
  std::filesystem::path model;
  try {
    // Made absolute because a relative link target would be resolved from the folder of the link,
    // not from the working directory.
    model = std::filesystem::absolute(Pipeline::default_model_dir());
  } catch (const std::runtime_error& failure) {
    GTEST_SKIP() << failure.what();
  }
  ScratchFolder root("quantivo-model-beside");
  std::filesystem::create_directories(root.path() / "models");
  // Left empty, so the expected error names the list missing from it.
  std::filesystem::create_directories(root.path() / "rsc");
  // The model is real but reached through a link. Were the link resolved before looking for rsc,
  // the lists beside the real model would be taken and no error would come.
  std::filesystem::create_directory_symlink(model, root.path() / "models" / "de");
  try {
    Pipeline pipeline(root.path() / "models" / "de");
    FAIL() << "took word lists from elsewhere";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find((root.path() / "rsc" / "individuals.txt").string()),
              std::string::npos)
        << failure.what();
  }
}

// ---- with the shipped model -------------------------------------------------

// The records of each article as JSON text, one string per article.
Strings records_of(const Pipeline& pipeline, const Strings& articles, std::size_t first,
                   std::size_t step) {
  // Articles outside this run's steps keep an empty string, while an article without records gives
  // "[]".
  Strings answers(articles.size());
  for (std::size_t k = first; k < articles.size(); k += step) {
    answers[k] = write_json(records_by_sentence(pipeline.text_records(articles[k])));
  }
  return answers;
}

// Several threads analysing through one Pipeline find exactly what one thread
// finds: the shared model keeps nothing of one call that changes another.
TEST(SharedPipelineTest, ThreadsOnOnePipelineFindWhatOneThreadFinds) {
  const auto data = testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "no shared data";
  std::string why;
  const auto pipeline = testing::shipped_pipeline(why);
  if (!pipeline) GTEST_SKIP() << "no German model: " << why;
  Strings articles;
  std::ifstream in(*data / "news" / "articles.jsonl");
  for (std::string line; articles.size() < 40 && std::getline(in, line);) {
    const std::string text = nlohmann::json::parse(line)["text"];
    if (text.find("Prozent") != std::string::npos) articles.push_back(text);
  }
  ASSERT_GT(articles.size(), 10u);
  const Strings single = records_of(*pipeline, articles, 0, 1);

  // Each thread takes every fourth article, from a different start, so that
  // every thread's caches see other sentences than the single run's did.
  constexpr std::size_t kThreads = 4;
  // Sized before the threads start and never resized, so each thread writes to its own element
  // without a lock.
  std::vector<Strings> parts(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { parts[t] = records_of(*pipeline, articles, t, kThreads); });
  // The results may be read only after all threads have ended.
  for (auto& thread : threads) thread.join();
  std::size_t with_records = 0;
  for (std::size_t k = 0; k < articles.size(); ++k) {
    // Article k belongs to the thread that started at k % 4: article 6 is in the part of thread 2,
    // which took 2, 6, 10 and so on.
    EXPECT_EQ(parts[k % kThreads][k], single[k]) << "article " << k;
    with_records += single[k] != "[]";
  }
  // Equal but empty answers would prove little, so some articles must have given records.
  EXPECT_GT(with_records, 3u) << "the sample holds statements of change";
}

}  // namespace
}  // namespace quantivo
