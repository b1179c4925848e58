// The built `quantivo` binary as the browser runs it: frames on standard input
// and output, exit status, and the error stream.

#include "support/host_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "html/html_text.h"
#include "parse/german_parser.h"
#include "support/program_run.h"
#include "support/test_paths.h"

namespace {

using quantivo::testing::frame;
using quantivo::testing::frame_header;
using quantivo::testing::HostProcess;

// Binary mode keeps the bytes as they were written, so line ends can be compared exactly. A file
// that cannot be opened yields an empty string, not a failure.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test starts its own host process with errors_ as the file for its error stream. Whether the
// model loads is found out once for the suite.
class HostProcessTest : public ::testing::Test {
 protected:
  // The model is loaded here to learn whether it can be. The return value is not used, and the
  // host, a process of its own, gains nothing from it. A failure is kept as text so that SetUp can
  // skip with the reason.
  static void SetUpTestSuite() {
    // A host that ends early must fail a write here, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    try {
      quantivo::load_german_parser();
      model_loads_ = true;
    } catch (const std::exception& failure) {
      model_failure_ = failure.what();
    }
  }
  void SetUp() override {
    if (!model_loads_) GTEST_SKIP() << "the host needs the German model: " << model_failure_;
    ASSERT_TRUE(std::filesystem::exists(quantivo::testing::binary_dir() / "quantivo"));
    // The process id keeps test programs that run side by side from sharing an error file. Tests
    // within one program use the same name one after the other.
    errors_ = std::filesystem::temp_directory_path() /
              ("quantivo-host-test-" + std::to_string(getpid()) + ".err");
  }
  // This also runs after SetUp has skipped. errors_ is then an empty path, and remove() answers a
  // missing file with false instead of throwing.
  void TearDown() override { std::filesystem::remove(errors_); }

  struct Run {
    int status;
    std::string out;
    std::string err;
  };
  // Runs one host from start to exit on a fixed input. The output is read to its end before
  // wait(), because a host stuck on unread output would never exit. The error file is read last,
  // when the host can add nothing more.
  Run run(const std::string& input) {
    HostProcess host(errors_);
    host.write(input);
    host.close_input();
    Run result;
    result.out = host.read_rest();
    result.status = host.wait().status;
    result.err = read_file(errors_);
    return result;
  }

  // Static, because the suite's set-up runs before there is a fixture object and each test gets a
  // new one.
  static inline bool model_loads_ = false;
  static inline std::string model_failure_;
  std::filesystem::path errors_;
};

TEST_F(HostProcessTest, AnswersFramesOneByOneAndEndsWithItsInput) {
  HostProcess host(errors_);
  host.write(frame(R"({"tab_id": 7, "article_content": "<p>Z&uuml;rich</p>"})"));
  // The first answer arrives while the input is still open: it was flushed.
  EXPECT_EQ(host.read_frame(), frame(R"({"result": [], "tab_id": 7})"));
  // Here the id is a string and has to come back with its quotes, not as the number 7.
  host.write(frame(R"({"tab_id": "7", "article_title": "", "article_content": ""})"));
  EXPECT_EQ(host.read_frame(), frame(R"({"result": [], "tab_id": "7"})"));
  host.close_input();
  EXPECT_EQ(host.read_rest(), "");
  EXPECT_EQ(host.wait().status, 0);
  const std::string err = read_file(errors_);
  // Only the second request has a string id, so the quotes tie this log line to it.
  EXPECT_NE(err.find(" DEBUG received message from tab '7'\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("Unhandled exception"), std::string::npos) << err;
}

TEST_F(HostProcessTest, EmptyInputEndsNormallyWithoutOutput) {
  const Run result = run("");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find(" DEBUG entering main loop\n"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("Unhandled exception"), std::string::npos) << result.err;
}

TEST_F(HostProcessTest, FailuresEndTheHostWithoutAnswer) {
  const struct {
    const char* what;
    // A std::string, since headers contain zero bytes. The three-byte case passes its length
    // explicitly, as a plain literal would end at the first zero. In the truncated case 40 bytes
    // are announced and 13 follow.
    std::string input;
  } cases[] = {
      {"three header bytes", std::string("\x05\x00\x00", 3)},
      {"truncated body", frame_header(40) + R"({"tab_id": 1})"},
      {"4 GiB announced", frame_header(0xffffffffu) + R"({"tab_id": 1, "article_content": ""})"},
      {"invalid UTF-8", frame("{\"tab_id\": 1, \"article_content\": \"\xc3\"}")},
      {"invalid JSON", frame(R"({"tab_id": 1, "article_content": )")},
      {"not an object", frame(R"([1, 2])")},
      {"no tab_id", frame(R"({"article_content": "x"})")},
      {"no article_content", frame(R"({"tab_id": 1})")},
      {"content not a string", frame(R"({"tab_id": 1, "article_content": 5})")},
  };
  for (const auto& c : cases) {
    const Run result = run(c.input);
    EXPECT_EQ(result.status, 1) << c.what;
    // Not even a header may go out, or the browser would wait for the rest of a frame.
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_NE(result.err.find(" CRITICAL Unhandled exception: "), std::string::npos)
        << c.what << ": " << result.err;
  }
}

TEST_F(HostProcessTest, ClosedOutputEndsTheHostWithStatusOne) {
  HostProcess host(errors_);
  // The output is closed before the request is sent, so the host cannot get its answer out before
  // the reader is gone.
  host.close_output();
  host.write(frame(R"({"tab_id": 1, "article_content": "Text."})"));
  host.close_input();
  EXPECT_EQ(host.wait().status, 1) << "not a signal: the failed write goes through the main loop";
  EXPECT_NE(read_file(errors_).find(" CRITICAL Unhandled exception: "), std::string::npos);
}

// Real news articles, as plain text: every answer is one frame holding the
// tab id, and every record's sentence is a stretch of the article's text.
TEST_F(HostProcessTest, RealArticlesAreAnswered) {
  const auto data = quantivo::testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "no shared data";
  std::ifstream articles(*data / "news" / "articles.jsonl");
  HostProcess host(errors_);
  int sent = 0;
  // sent counts the articles used, not the lines read, and doubles as the tab id, so each reply
  // can be matched to its request.
  for (std::string line; sent < 5 && std::getline(articles, line);) {
    const auto article = nlohmann::json::parse(line);
    const std::string text = article["text"];
    if (text.find("Prozent") == std::string::npos) continue;
    nlohmann::json request = {{"tab_id", sent}, {"article_content", text}};
    host.write(frame(request.dump()));
    const std::string answer = host.read_frame();
    // The four header bytes must be there before substr(4) strips them; on a shorter answer it
    // would throw.
    ASSERT_GE(answer.size(), 4u);
    const auto reply = nlohmann::json::parse(answer.substr(4));
    EXPECT_EQ(reply["tab_id"], sent);
    // The host reads the content as HTML, so entities or tags in the text change its sentences.
    // The comparison needs the text after the same conversion, not the raw article.
    const std::string plain = quantivo::html_text_content(text);
    for (const auto& group : reply["result"]) {
      for (const auto& record : group) {
        EXPECT_NE(plain.find(record["sentence"].get<std::string>()), std::string::npos)
            << record["sentence"];
      }
    }
    ++sent;
  }
  host.close_input();
  EXPECT_EQ(host.wait().status, 0) << read_file(errors_);
  // Without this count a missing or short article file would let the test pass with little or
  // nothing checked.
  EXPECT_EQ(sent, 5);
}

}  // namespace

namespace {

// Started by a person in a terminal, the host says what it is and stops,
// instead of waiting for a frame that never comes. No model is needed for that.
TEST(HostOnTerminalTest, SaysWhatItIsAndHowToTryItInOneLine) {
  const auto shown = quantivo::testing::run_program("quantivo", {.input_is_terminal = true});
  // 2 sets this apart from the orderly end, 0, and from a failure in the main loop, 1.
  EXPECT_EQ(shown.status, 2);
  EXPECT_EQ(shown.out, "");
  EXPECT_NE(shown.err.find("native-messaging host"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("tools/send_request.sh"), std::string::npos) << shown.err;
  EXPECT_EQ(std::count(shown.err.begin(), shown.err.end(), '\n'), 1) << shown.err;
}

}  // namespace
