/*
 * Runs the main loop inside the test program, with string streams for the browser's pipes and fake
 * parsers for the model. A request passes from its frame through the pipeline to an answer frame,
 * and the loop returns 0 when the input ends or 1 at the first failure. The fixture catches both
 * log paths, system-log lines in one list and stamped error-stream lines in a buffer, so a test
 * can compare output, status and log of the same run.
 */
#include "host/main_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "host/logging.h"
#include "support/fake_parser.h"

namespace quantivo::host {
namespace {

using Strings = std::vector<std::string>;

// The length goes out as the machine's own four bytes and counts bytes, not characters. The 13
// bytes of {"tab_id": 1} get the header 0d 00 00 00 on a little-endian machine.
std::string frame(const std::string& content) {
  const auto length = static_cast<std::uint32_t>(content.size());
  return std::string(reinterpret_cast<const char*>(&length), 4) + content;
}

class MainLoopTest : public ::testing::Test {
 protected:
  // The callback stands in for the system log and writes into this fixture, so TearDown must end
  // logging before the members go away.
  void SetUp() override {
    LogTarget target;
    target.system_log = true;
    configure_logging(errors, target, [this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override { stop_logging(); }

  const Pipeline pipeline{std::make_unique<testing::FakeParser>(),
                          std::make_unique<testing::FakeParser>()};

  // The error-stream lines without their time stamps.
  Strings error_lines() const {
    Strings result;
    std::istringstream in(errors.str());
    // A stamp takes 23 characters and a space follows, so the level starts at 24. A line shorter
    // than that makes substr() throw, which would also expose a stray line without a stamp.
    for (std::string line; std::getline(in, line);) result.push_back(line.substr(24));
    return result;
  }

  std::ostringstream errors;
  Strings lines;
};

TEST_F(MainLoopTest, AnswersEachRequestAndEndsWithTheInput) {
  // The second request names its keys in the other order, yet the answer keeps result before
  // tab_id.
  std::istringstream in(frame(R"({"tab_id": 7, "article_content": "<p>Z&uuml;rich</p>"})") +
                        frame(R"({"article_content": "", "tab_id": "7"})"));
  std::ostringstream out;
  EXPECT_EQ(main_loop(pipeline, in, out), 0);
  EXPECT_EQ(out.str(),
            frame(R"({"result": [], "tab_id": 7})") + frame(R"({"result": [], "tab_id": "7"})"));
  EXPECT_EQ(error_lines(),
            (Strings{"DEBUG entering main loop", "DEBUG received message from tab 7",
                     "DEBUG send result to tab 7", "DEBUG received message from tab '7'",
                     "DEBUG send result to tab '7'"}));
  for (const char* line : {"received message from tab 7", "send_result() finished",
                           "received message from tab 7", "len(raw_length) == 0, exiting"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  // The notice about the end of input is last: nothing is logged to the system log after the loop
  // has seen it.
  EXPECT_EQ(lines.back(), "len(raw_length) == 0, exiting");
}

TEST_F(MainLoopTest, FailureEndsTheLoopWithoutAnAnswer) {
  // The middle request lacks its tab_id. The third is well formed and would be answered if the
  // loop went on after a failure.
  std::istringstream in(frame(R"({"tab_id": 1, "article_content": "a"})") +
                        frame(R"({"article_content": "b"})") +
                        frame(R"({"tab_id": 3, "article_content": "c"})"));
  std::ostringstream out;
  EXPECT_EQ(main_loop(pipeline, in, out), 1);
  EXPECT_EQ(out.str(), frame(R"({"result": [], "tab_id": 1})")) << "nothing after the failure";
  EXPECT_EQ(error_lines().back(), "CRITICAL Unhandled exception: missing key 'tab_id'");
}

// Requests a page can shape so that the host would crash, answer over the
// browser's limit or forge log lines: each ends the loop with the ordinary
// failure and no answer.
TEST_F(MainLoopTest, HostileTabIdsAndNestingEndTheLoopCleanly) {
  // The brackets are balanced, so this is valid JSON and only its depth can be refused.
  const std::string deep_tab_id = std::string(22800, '[') + std::string(22800, ']');
  std::string deep_member;
  // Puts the depth into a member the answer does not use, which shows that the bound covers the
  // whole request and not just the id.
  for (int i = 0; i < 54000; ++i) deep_member += R"({"a": )";
  deep_member += "1" + std::string(54000, '}');
  const struct {
    std::string request;
    // The size in the last message is that of the id's JSON form: 2 << 20 is 2097152 digits, and
    // the two quotes make 2097154.
    std::string failure;
  } cases[] = {
      {R"({"tab_id": )" + deep_tab_id + R"(, "article_content": "a"})",
       "JSON nested deeper than 512 levels"},
      {R"({"tab_id": 1, "article_content": "a", "x": )" + deep_member + "}",
       "JSON nested deeper than 512 levels"},
      {R"({"tab_id": ")" + std::string(2 << 20, '7') + R"(", "article_content": "a"})",
       "tab_id of 2097154 bytes is longer than 4096"},
  };
  for (const auto& c : cases) {
    // Drops the lines of the case before, so the last line read below belongs to this request.
    errors.str("");
    std::istringstream in(frame(c.request));
    std::ostringstream out;
    EXPECT_EQ(main_loop(pipeline, in, out), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(error_lines().back(), "CRITICAL Unhandled exception: " + c.failure);
  }
}

// The request object is the first of the 512 levels a request may nest.
TEST_F(MainLoopTest, NestingUpToTheBoundIsAnswered) {
  // 511 arrays inside the request object make 512 levels. The id is 1022 bytes long, well below
  // the 4096 allowed, so depth alone is tested.
  const std::string tab_id = std::string(511, '[') + std::string(511, ']');
  std::istringstream in(frame(R"({"tab_id": )" + tab_id + R"(, "article_content": "a"})"));
  std::ostringstream out;
  EXPECT_EQ(main_loop(pipeline, in, out), 0);
  EXPECT_EQ(out.str(), frame(R"({"result": [], "tab_id": )" + tab_id + "}"));
}

TEST_F(MainLoopTest, LineBreaksInATabIdStayOnTheirLogLine) {
  // In these raw strings the backslashes belong to the JSON. Parsing turns them into a real line
  // feed, carriage return and control byte, which the log has to escape again.
  std::istringstream in(frame(R"({"tab_id": "7\n2026-12-17 14:05:09,042 CRITICAL forged\r\u0001", )"
                              R"("article_content": ""})"));
  std::ostringstream out;
  EXPECT_EQ(main_loop(pipeline, in, out), 0);
  // A line feed let through would split the entry and add an element to this list.
  EXPECT_EQ(error_lines(),
            (Strings{"DEBUG entering main loop",
                     R"(DEBUG received message from tab '7\n2026-12-17 14:05:09,042 CRITICAL )"
                     R"(forged\r\x01')",
                     R"(DEBUG send result to tab '7\n2026-12-17 14:05:09,042 CRITICAL )"
                     R"(forged\r\x01')"}));
}

}  // namespace
}  // namespace quantivo::host
