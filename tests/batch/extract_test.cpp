/*
 * Tests batch extraction from input files to output lines and reports. The first part runs on fake
 * parsers, which makes parsing cheap, countable or failing at will, and checks input formats,
 * error reports, order under several jobs, parse budgets and FIFOs. The second part loads the
 * shipped German model and compares parallel with sequential runs and the records with those of
 * the host program. Most tests write their input into an InputFolder and go through extract(),
 * which gathers the summary and both streams of one run.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "batch/corpus_extraction.h"
#include "support/fake_parser.h"
#include "support/host_process.h"
#include "support/shipped_pipeline.h"
#include "support/test_paths.h"

namespace quantivo::batch {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using Strings = std::vector<std::string>;

// getline drops the line ends and gives nothing for an empty text, so no output means an empty
// list. A last line without a line end is still kept.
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
    // The process id separates test programs running side by side, the counter the folders within
    // one process.
    static std::atomic<int> counter = 0;
    path_ = fs::temp_directory_path() /
            ("quantivo-extract-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~InputFolder() { fs::remove_all(path_); }

  std::string write(const std::string& name, const std::string& content) const {
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before the path is handed out. Binary mode keeps the bytes exactly as given.
    std::ofstream(path_ / name, std::ios::binary) << content;
    return (path_ / name).string();
  }
  // Only builds the path and creates nothing, so it also serves for missing files. An empty name
  // gives the folder itself, with a trailing separator.
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A Pipeline over two parsers of type Parser, each made from `args`.
template <typename Parser = testing::FakeParser, typename... Args>
Pipeline pipeline_of(Args&... args) {
  // The arguments are passed on as lvalues to both parsers and never moved, since the second one
  // needs them too. A counter given by reference is thus shared by the two.
  return Pipeline(std::make_unique<Parser>(args...), std::make_unique<Parser>(args...));
}

struct Extraction {
  ExtractionSummary summary;
  Strings out;
  Strings err;
};

// The default pipeline is a temporary that lives until the calling expression ends, which covers
// the whole run. The reference must not be stored beyond that.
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
  // The upper-case .HTM shows that case is ignored. A .json file counts as plain text; only .jsonl
  // and .ndjson are read line by line.
  for (const auto& [path, format] : cases) EXPECT_EQ(format_of(path), format) << path;
}

TEST(BatchExtractionTest, JsonLinesGiveIdAndTexts) {
  // The id keeps its JSON type: the number 7 must not become the string "7", because it is written
  // back to the output.
  const InputArticle text = article_from_json_line(R"({"id": 7, "text": "A.\n\nB.", "x": 1})");
  EXPECT_EQ(text.id, ordered_json(7));
  EXPECT_EQ(text.content, "A.\n\nB.");
  EXPECT_EQ(text.form, ContentForm::text);
  EXPECT_EQ(text.fields, (ordered_json{{"x", 1}}));
  const InputArticle html = article_from_json_line(R"({"html": "<p>A.</p>B.", "id": "x-1"})");
  EXPECT_EQ(html.id, ordered_json("x-1"));
  EXPECT_EQ(html.content, "<p>A.</p>B.");
  EXPECT_EQ(html.form, ContentForm::html);
  // With no members left over, fields is null and not an empty object.
  EXPECT_TRUE(html.fields.is_null());
  // Every other member passes through, in its order, whatever its type.
  const InputArticle labelled = article_from_json_line(
      R"({"label": "pos", "id": 1, "date": "2024-05-01", "text": "A.", "tags": [1, {"a": null}]})");
  EXPECT_EQ(labelled.fields.dump(), R"({"label":"pos","date":"2024-05-01","tags":[1,{"a":null}]})");
}

TEST(BatchExtractionTest, BadJsonLinesAreRefusedWithTheReason) {
  // In the UTF-8 case, C3 opens a two-byte sequence but 28 is no continuation byte. The last line
  // is also broken JSON, as its brackets are never closed, yet the expected reason is the depth.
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
  // Only std::runtime_error is caught, so an exception of another type escapes and fails the test.
  // The reason is searched for within the message, which may say more.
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
  // The literal is split because e is a hex digit: written together, \xDFe would be read as one
  // escape.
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
      // Both parsers of the pipeline share this counter, so splitting text into sentences would
      // show up as well as parsing. It is atomic because workers may call parse at the same time.
      ++parsed_;
      return FakeParser::parse(text);
    }

   private:
    std::atomic<int>& parsed_;
  };
  std::ostringstream out;
  std::ostringstream err;
  // The stream is broken before the run starts, which stands for an output that has gone away.
  // Despite 50 waiting lines, no article may be counted and no text may reach a parser.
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
    // With n = 12, article 0 waits 36 ms and article 11 only 3 ms. A text that does not match the
    // pattern fails at once, without waiting.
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
  // With four jobs, article 3 (27 ms) tends to fail before article 0 (36 ms). Reports written as
  // workers finish would come out in the wrong order, so the run has to hold them back until their
  // turn.
  const Extraction run =
      extract({folder.write("c.jsonl", corpus)}, 4, pipeline_of<SlowFailingParser>());
  EXPECT_EQ(run.summary.bad, static_cast<std::size_t>(n));
  Strings expected;
  for (int k = 0; k < n; ++k) expected.push_back("article " + std::to_string(k) + ": kaputt");
  EXPECT_EQ(run.err, expected);
}

// ---- parse budgets ----------------------------------------------------------

// A Pipeline over fake parsers, and the analysing one, which sees every text
// that is parsed (the segmenting one sees every text that is split).
struct CountingPipeline {
  // The raw pointer has to be taken before the parser is moved into the pipeline. Members are
  // initialised in the order of their declaration, so analysing must stay declared ahead of
  // pipeline; the other way round it would be null.
  explicit CountingPipeline(std::unique_ptr<testing::FakeParser> parser)
      : analysing(parser.get()),
        pipeline(std::make_unique<testing::FakeParser>(), std::move(parser)) {}
  // Not owned: the parser belongs to the pipeline next to it, so this pointer is good only as long
  // as this struct exists.
  testing::FakeParser* analysing;
  Pipeline pipeline;
};

std::unique_ptr<CountingPipeline> counting_pipeline() {
  return std::make_unique<CountingPipeline>(std::make_unique<testing::FakeParser>());
}

// `count` short statements (7 tokens each) joined by `separator`.
std::string statements(int count, const std::string& separator) {
  // The separator follows the last statement too. A blank line as separator makes each statement
  // its own paragraph, a space puts them all into one.
  std::string text;
  for (int k = 0; k < count; ++k)
    text += "Der Umsatz stieg um " + std::to_string(k) + " Prozent." + separator;
  return text;
}

// 5,000 statements are 35,000 tokens, more than one article's budget.
constexpr int kStatements = 5000;

TEST(BatchExtractionTest, APlainTextCorpusIsParsedWholeInArticleSizedParts) {
  InputFolder folder;
  const auto counting = counting_pipeline();
  const std::string path = folder.write("corpus.txt", statements(kStatements, "\n\n"));
  const Extraction run = extract({path}, 3, counting->pipeline);
  // Each statement must have reached the analysing parser. As the file holds more tokens than one
  // article may use, this can only work if the budget is not applied to the file as a whole.
  EXPECT_EQ(counting->analysing->parsed_texts.size(), static_cast<std::size_t>(kStatements));
  EXPECT_EQ(run.summary.articles, 1u);  // a file is one article, whatever its parts
  EXPECT_EQ(run.summary.unparsed_sentences, 0u);
  EXPECT_TRUE(run.err.empty()) << run.err.front();
}

// Where the budget of one article stops parsing, the run says so, with the
// sentences it left unparsed, on standard error and in the summary.
TEST(BatchExtractionTest, ABudgetThatStopsParsingIsReported) {
  InputFolder folder;
  // The counterpart to the test above: with no blank line the text is one paragraph, and the
  // budget runs out within it.
  const std::string one_paragraph = folder.write("one.txt", statements(kStatements, " "));
  const std::string corpus = folder.write(
      "c.jsonl", "{\"id\": \"kurz\", \"text\": \"Eins.\"}\n" +
                     ordered_json{{"id", "lang"}, {"text", statements(kStatements, " ")}}.dump() +
                     "\n");
  for (const auto& [path, where] :
       {std::pair{one_paragraph, one_paragraph}, std::pair{corpus, corpus + ":2: article lang"}}) {
    // Made anew for each input, since the parser's list of texts would otherwise still hold those
    // of the input before.
    const auto counting = counting_pipeline();
    const Extraction run = extract({path}, 2, counting->pipeline);
    const std::size_t parsed = counting->analysing->parsed_texts.size();
    // Must be fatal: if nothing was left unparsed, the unsigned subtraction below would give zero
    // or wrap around to a huge number.
    ASSERT_LT(parsed, static_cast<std::size_t>(kStatements)) << path;
    // This adds up for the corpus only as long as the short article "Eins." is not handed to the
    // analysing parser; otherwise parsed would be one too high.
    const std::size_t left = kStatements - parsed;
    EXPECT_EQ(run.summary.unparsed_sentences, left);
    EXPECT_EQ(run.summary.cut_articles, 1u);
    EXPECT_EQ(run.summary.bad, 0u);
    EXPECT_EQ(run.err, Strings{where + ": parse budget used up, " + std::to_string(left) +
                               " sentences left unparsed"});
    EXPECT_NE(
        run.summary.line().find(std::to_string(left) + " sentences of 1 articles left unparsed"),
        std::string::npos)
        << run.summary.line();
  }
}

// With the progress line on, a FIFO (or a shell's <(...)) is read once: the
// size for the time left comes from regular files only.
TEST(BatchExtractionTest, APipeIsReadOnceAlsoWithTheProgressLine) {
  InputFolder folder;
  const std::string path = folder.path("fifo.jsonl");
  // Asserted before the thread is started, because leaving the test with a running, unjoined
  // std::thread would terminate the program.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::atomic<bool> finished = false;
  // Needs a thread of its own: opening a FIFO for writing blocks until someone opens it for
  // reading, and that happens inside run_extraction.
  std::thread writer([&] {
    {
      // The inner block closes the FIFO after the third line, which is how the reader learns that
      // the input has ended.
      std::ofstream fifo(path, std::ios::binary);
      for (int k = 0; k < 3; ++k) fifo << "{\"id\": " << k << ", \"text\": \"Eins.\"}\n";
    }
    // A reader that opens the FIFO again gets its end at once instead of
    // waiting for a writer that never comes.
    while (!finished) {
      // With O_NONBLOCK the open fails at once when nobody is reading. When it succeeds, closing
      // the descriptor straight away writes nothing and signals the end of the input.
      const int again = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
      if (again >= 0) ::close(again);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::ostringstream out;
  std::ostringstream err;
  const auto summary =
      run_extraction(pipeline_of(), {path}, out, err, {.jobs = 2, .progress = true});
  // Has to be set before the join, as the writer loops until it sees this flag.
  finished = true;
  writer.join();
  // Had the FIFO been opened once more to measure it, the lines would have been lost to that first
  // reading and the count would be short.
  EXPECT_EQ(summary.articles, 3u);
  EXPECT_EQ(summary.bad, 0u) << err.str();
}

// ---- with the shipped model -------------------------------------------------

bool model_present() {
  // The lookup reports a missing model by throwing, which is turned into a yes or no here so that
  // tests can skip.
  try {
    find_model_dir();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Our own sentences, each with a statement of change, between others.
std::string own_article(int k) {
  // The numbers depend on k so that articles can be told apart. For k = 5: 1005 inhabitants, the
  // year 2005, a rise of 5 % 9 + 2 = 7 percent to 8,5 million and a fall of 5 % 7 + 1 = 6 percent.
  // Neither percentage is ever 0 for k from 0 up.
  return "Die Stadt Musterhausen hat " + std::to_string(1000 + k) + " Einwohner. " +
         "Der Umsatz des Vereins stieg im Jahr " + std::to_string(2000 + k) + " um " +
         std::to_string(k % 9 + 2) + " Prozent auf " + std::to_string(k + 3) +
         ",5 Millionen Euro.\n\nDie Zahl der Mitglieder sank um " + std::to_string(k % 7 + 1) +
         " Prozent.";
}

class ExtractWithModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No model folder is a reason to skip, but a folder whose model does not load is a failure,
    // reported with the reason. Either way the test body does not run, so tests may use pipeline
    // without checking it.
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
  // The lines are compared as text, so the order and formatting must match as well as the values.
  EXPECT_EQ(parallel.out, single.out);

  // Every article gives records, and they come article by article in order.
  std::vector<int> article_of_line;
  for (const auto& text : single.out) {
    const auto line = ordered_json::parse(text);
    const std::string id = line.at("id");
    // Skips the four characters of "art-", so that "art-17" gives 17.
    article_of_line.push_back(std::stoi(id.substr(4)));
    EXPECT_TRUE(line.at("record").contains("percent")) << text;
  }
  // An article can give several lines, so equal neighbours are fine; the numbers just must not
  // fall.
  EXPECT_TRUE(std::is_sorted(article_of_line.begin(), article_of_line.end()));
  ASSERT_FALSE(article_of_line.empty());
  EXPECT_EQ(article_of_line.front(), 0);
  EXPECT_EQ(article_of_line.back(), 23);
  EXPECT_EQ(single.summary.records, single.out.size());
}

// The host program's records for the same article: its one answer's sentence
// groups, flattened in order.
std::vector<ordered_json> host_records(const InputFolder& folder, const std::string& html) {
  testing::HostProcess host(folder.path("host-errors.txt"));
  host.write(testing::frame(ordered_json{{"tab_id", 1}, {"article_content", html}}.dump()));
  // The end of its input tells the host to finish; the wait for its exit status below relies on
  // that.
  host.close_input();
  const std::string answer = host.read_frame();
  EXPECT_EQ(host.wait().status, 0);
  std::vector<ordered_json> records;
  // An answer shorter than the four bytes that precede the JSON holds no message. The empty list
  // returned then fails the caller's check instead of throwing here.
  if (answer.size() < 4) return records;
  const ordered_json parsed = ordered_json::parse(answer.substr(4));
  for (const auto& group : parsed.at("result"))
    for (const auto& record : group) records.push_back(record);
  return records;
}

TEST_F(ExtractWithModelTest, RecordsAreTheHostsRecords) {
  const std::string html = "<p>" + own_article(5) + "</p><p>Die Preise stiegen um 2,1 Prozent.</p>";
  InputFolder folder;
  const std::string path = folder.write("a.html", html);
  std::vector<ordered_json> from_extract;
  // Looping over a member of the returned temporary is fine: the loop's reference keeps the whole
  // Extraction alive until the loop ends.
  for (const auto& line : extract_with_model({path}, 2).out)
    from_extract.push_back(ordered_json::parse(line).at("record"));
  const std::vector<ordered_json> from_host = host_records(folder, html);
  // Without this check two empty lists would compare equal and the test would pass with nothing
  // compared.
  ASSERT_FALSE(from_host.empty());
  EXPECT_EQ(from_extract, from_host);
}

// The input line's other members come back in every record line of the
// article, under "fields"; a line without any gives no "fields".
TEST_F(ExtractWithModelTest, OtherMembersOfTheLinePassThroughUnderFields) {
  InputFolder folder;
  const std::string path = folder.write(
      "c.jsonl",
      ordered_json{
          {"label", "wirtschaft"}, {"id", 1}, {"date", "2024-05-01"}, {"text", own_article(1)}}
              .dump() +
          "\n" + ordered_json{{"id", 2}, {"text", own_article(2)}}.dump() + "\n");
  const Extraction run = extract_with_model({path}, 2);
  std::size_t labelled = 0;
  for (const auto& text : run.out) {
    const auto line = ordered_json::parse(text);
    if (line.at("id") == 1) {
      ++labelled;
      // Checks the order as well: id comes first although label stood before it in the input, then
      // fields with the remaining members in their input order, then the record.
      EXPECT_EQ(
          text.rfind(
              R"({"id": 1, "fields": {"label": "wirtschaft", "date": "2024-05-01"}, "record": {)",
              0),
          0u)
          << text;
    } else {
      EXPECT_FALSE(line.contains("fields")) << text;
    }
  }
  // Together the two checks make sure that both articles gave records, so neither branch of the
  // loop went untested.
  EXPECT_GT(labelled, 0u);
  EXPECT_GT(run.out.size(), labelled);
}

TEST_F(ExtractWithModelTest, NewsSampleRunsInParallelLikeInSequence) {
  const auto data = testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "no shared data";
  std::ifstream in(*data / "news" / "articles.jsonl");
  std::string sample;
  std::string line;
  // Takes at most 30 lines. The check for exactly 30 articles further down therefore needs a
  // sample file whose first 30 lines all hold valid articles.
  for (int k = 0; k < 30 && std::getline(in, line); ++k) sample += line + "\n";
  InputFolder folder;
  const std::string path = folder.write("news.jsonl", sample);
  const Extraction single = extract_with_model({path}, 1);
  const Extraction parallel = extract_with_model({path}, 3);
  EXPECT_EQ(single.summary.bad, 0u);
  EXPECT_EQ(single.summary.articles, 30u);
  // Fatal, because an empty result would make the comparison of the two runs meaningless.
  ASSERT_FALSE(single.out.empty());
  EXPECT_EQ(single.summary.records, single.out.size());
  EXPECT_EQ(parallel.out, single.out);
}

}  // namespace
}  // namespace quantivo::batch
