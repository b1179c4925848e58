#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/resource_location.h"
#include "batch/batch_extraction.h"
#include "host/request_handling.h"
#include "support/fake_parser.h"
#include "support/shipped_parser.h"
#include "support/test_paths.h"

namespace quantivo::batch {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using Strings = std::vector<std::string>;

Strings lines_of(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A folder of input files, removed afterwards.
class InputFolder {
 public:
  InputFolder() {
    static std::atomic<int> counter = 0;
    path_ = fs::temp_directory_path() /
            ("quantivo-extract-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~InputFolder() { fs::remove_all(path_); }

  std::string write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ / name, std::ios::binary) << content;
    return (path_ / name).string();
  }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A Pipeline over two parsers of type Parser, each made from `args`.
template <typename Parser = testing::FakeParser, typename... Args>
Pipeline pipeline_of(Args&... args) {
  return Pipeline(std::make_unique<Parser>(args...), std::make_unique<Parser>(args...));
}

struct Extraction {
  ExtractionSummary summary;
  Strings out;
  Strings err;
};

Extraction extract(const Strings& inputs, int jobs, const Pipeline& pipeline = pipeline_of()) {
  std::ostringstream out;
  std::ostringstream err;
  Extraction run;
  run.summary = run_extraction(pipeline, inputs, out, err, {.jobs = jobs});
  run.out = lines_of(out.str());
  run.err = lines_of(err.str());
  return run;
}

TEST(BatchExtractionTest, FormatFollowsTheExtension) {
  const std::pair<const char*, InputFormat> cases[] = {
      {"a.html", InputFormat::html},        {"a.HTM", InputFormat::html},
      {"a.jsonl", InputFormat::json_lines}, {"dir/a.ndjson", InputFormat::json_lines},
      {"a.txt", InputFormat::text},         {"a", InputFormat::text},
      {"a.json", InputFormat::text},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(format_of(path), format) << path;
}

TEST(BatchExtractionTest, JsonLinesGiveIdAndTexts) {
  const InputArticle text = article_from_json_line(R"({"id": 7, "text": "A.\n\nB.", "x": 1})");
  EXPECT_EQ(text.id, ordered_json(7));
  EXPECT_EQ(text.content, "A.\n\nB.");
  EXPECT_EQ(text.form, ContentForm::text);
  const InputArticle html = article_from_json_line(R"({"html": "<p>A.</p>B.", "id": "x-1"})");
  EXPECT_EQ(html.id, ordered_json("x-1"));
  EXPECT_EQ(html.content, "<p>A.</p>B.");
  EXPECT_EQ(html.form, ContentForm::html);
}

TEST(BatchExtractionTest, BadJsonLinesAreRefusedWithTheReason) {
  const std::pair<std::string, const char*> cases[] = {
      {R"({"id": 1, "text": "A.)", "not valid JSON"},
      {R"([1, 2])", "not a JSON object"},
      {R"({"text": "A."})", "no \"id\""},
      {R"({"id": null, "text": "A."})", "neither a string nor a number"},
      {R"({"id": 1})", "neither \"text\" nor \"html\""},
      {R"({"id": 1, "text": 5})", "\"text\" is not a string"},
      {"{\"id\": 1, \"text\": \"\xC3\x28\"}", "not valid JSON"},
      {"{\"id\": 1, \"text\": \"A.\", \"x\": " + std::string(60000, '[') + "}",
       "JSON nested deeper than 512 levels"},
  };
  for (const auto& [line, reason] : cases) {
    try {
      article_from_json_line(line);
      ADD_FAILURE() << "accepted: " << line;
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(reason), std::string::npos)
          << line << " -> " << error.what();
    }
  }
}

TEST(BatchExtractionTest, ProblemsAreReportedCountedAndTheRunGoesOn) {
  InputFolder folder;
  const std::string corpus =
      folder.write("corpus.jsonl",
                   "{\"id\": 1, \"text\": \"Eins.\"}\n"
                   "{\"id\": 2, \"text\": \n"
                   "\n"
                   "{\"id\": 3}\n"
                   "{\"id\": 4, \"text\": \"Vier.\"}\n" +
                       std::string(54000, '{') + "\n" + "{\"id\": 5, \"text\": \"F\u00fcnf.\"}\n");
  const std::string latin1 = folder.write("latin1.txt",
                                          "Gr\xFC\xDF"
                                          "e.");
  const std::string good = folder.write("good.txt", "Gut.");
  const Extraction run =
      extract({folder.path("missing.txt"), corpus, latin1, folder.path(""), good}, 2);
  EXPECT_EQ(run.summary.articles, 4u);
  EXPECT_EQ(run.summary.bad, 6u);
  ASSERT_EQ(run.err.size(), 6u);
  EXPECT_EQ(run.err[0].rfind(folder.path("missing.txt") + ": cannot open", 0), 0u) << run.err[0];
  EXPECT_EQ(run.err[1].rfind(corpus + ":2: not valid JSON", 0), 0u) << run.err[1];
  EXPECT_EQ(run.err[2], corpus + ":4: neither \"text\" nor \"html\"");
  EXPECT_EQ(run.err[3], corpus + ":6: JSON nested deeper than 512 levels");
  EXPECT_EQ(run.err[4], latin1 + ": not valid UTF-8");
  EXPECT_NE(run.err[5].find("is a folder"), std::string::npos) << run.err[5];
}

TEST(BatchExtractionTest, ReadingStopsWhenTheOutputIsGone) {
  InputFolder folder;
  std::string corpus;
  for (int k = 0; k < 50; ++k) corpus += "{\"id\": " + std::to_string(k) + ", \"text\": \"A.\"}\n";
  std::atomic<int> parsed = 0;
  class Counting : public testing::FakeParser {
   public:
    explicit Counting(std::atomic<int>& parsed) : parsed_(parsed) {}
    std::unique_ptr<Document> parse(std::string_view text) const override {
      ++parsed_;
      return FakeParser::parse(text);
    }

   private:
    std::atomic<int>& parsed_;
  };
  std::ostringstream out;
  std::ostringstream err;
  out.setstate(std::ios::badbit);
  const auto summary = run_extraction(pipeline_of<Counting>(parsed),
                                      {folder.write("c.jsonl", corpus)}, out, err, {.jobs = 2});
  EXPECT_EQ(summary.articles, 0u);
  EXPECT_EQ(parsed.load(), 0);
}

// A parser that takes longer the earlier its article ("Artikel <k> von <n>.")
// comes, so that workers finish out of order, and that fails on every one.
class SlowFailingParser : public testing::FakeParser {
 public:
  std::unique_ptr<Document> parse(std::string_view text) const override {
    int k = 0;
    int n = 0;
    if (std::sscanf(std::string(text).c_str(), "Artikel %d von %d", &k, &n) == 2) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * (n - k)));
    }
    throw std::runtime_error("kaputt");
  }
};

TEST(BatchExtractionTest, OutcomesKeepTheInputOrderUnderJobs) {
  InputFolder folder;
  std::string corpus;
  const int n = 12;
  for (int k = 0; k < n; ++k) {
    const std::string text = "Artikel " + std::to_string(k) + " von " + std::to_string(n) + ".";
    corpus += ordered_json{{"id", k}, {"text", text}}.dump() + "\n";
  }
  const Extraction run =
      extract({folder.write("c.jsonl", corpus)}, 4, pipeline_of<SlowFailingParser>());
  EXPECT_EQ(run.summary.bad, static_cast<std::size_t>(n));
  Strings expected;
  for (int k = 0; k < n; ++k) expected.push_back("article " + std::to_string(k) + ": kaputt");
  EXPECT_EQ(run.err, expected);
}

// ---- with the shipped model -------------------------------------------------

bool model_present() {
  try {
    find_model_dir();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Our own sentences, each with a statement of change, between others.
std::string own_article(int k) {
  return "Die Stadt Musterhausen hat " + std::to_string(1000 + k) + " Einwohner. " +
         "Der Umsatz des Vereins stieg im Jahr " + std::to_string(2000 + k) + " um " +
         std::to_string(k % 9 + 2) + " Prozent auf " + std::to_string(k + 3) +
         ",5 Millionen Euro.\n\nDie Zahl der Mitglieder sank um " + std::to_string(k % 7 + 1) +
         " Prozent.";
}

class ExtractWithModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!model_present()) GTEST_SKIP() << "no German model folder";
    std::string why;
    pipeline = testing::shipped_pipeline(why);
    ASSERT_TRUE(pipeline) << why;
  }

  Extraction extract_with_model(const Strings& inputs, int jobs) const {
    return extract(inputs, jobs, *pipeline);
  }

  std::unique_ptr<Pipeline> pipeline;
};

TEST_F(ExtractWithModelTest, RecordsCarryIdsInInputOrderWhateverTheJobs) {
  InputFolder folder;
  std::string corpus;
  for (int k = 0; k < 24; ++k) {
    ordered_json line = {{"id", "art-" + std::to_string(k)}, {"text", own_article(k)}};
    corpus += line.dump() + "\n";
  }
  const std::string path = folder.write("own.jsonl", corpus);
  const Extraction single = extract_with_model({path}, 1);
  const Extraction parallel = extract_with_model({path}, 4);
  EXPECT_TRUE(single.err.empty());
  EXPECT_EQ(single.summary.articles, 24u);
  EXPECT_EQ(parallel.out, single.out);

  // Every article gives records, and they come article by article in order.
  std::vector<int> article_of_line;
  for (const auto& text : single.out) {
    const auto line = ordered_json::parse(text);
    const std::string id = line.at("id");
    article_of_line.push_back(std::stoi(id.substr(4)));
    EXPECT_TRUE(line.at("record").contains("percent")) << text;
  }
  EXPECT_TRUE(std::is_sorted(article_of_line.begin(), article_of_line.end()));
  ASSERT_FALSE(article_of_line.empty());
  EXPECT_EQ(article_of_line.front(), 0);
  EXPECT_EQ(article_of_line.back(), 23);
  EXPECT_EQ(single.summary.records, single.out.size());
}

TEST_F(ExtractWithModelTest, RecordsAreTheHostsRecords) {
  const std::string html = "<p>" + own_article(5) + "</p><p>Die Preise stiegen um 2,1 Prozent.</p>";
  InputFolder folder;
  const std::string path = folder.write("a.html", html);
  Strings from_host;
  for (const auto& record :
       host::handle_message(*pipeline, {{"tab_id", 1}, {"article_content", html}})) {
    from_host.push_back(record_line(path, record));
  }
  ASSERT_FALSE(from_host.empty());
  EXPECT_EQ(extract_with_model({path}, 2).out, from_host);
}

TEST_F(ExtractWithModelTest, NewsSampleRunsInParallelLikeInSequence) {
  const auto data = testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "no shared data";
  std::ifstream in(*data / "news" / "articles.jsonl");
  std::string sample;
  std::string line;
  for (int k = 0; k < 30 && std::getline(in, line); ++k) sample += line + "\n";
  InputFolder folder;
  const std::string path = folder.write("news.jsonl", sample);
  const Extraction single = extract_with_model({path}, 1);
  const Extraction parallel = extract_with_model({path}, 3);
  EXPECT_EQ(single.summary.bad, 0u);
  EXPECT_EQ(single.summary.articles, 30u);
  EXPECT_EQ(parallel.out, single.out);
}

}  // namespace
}  // namespace quantivo::batch
