#include "host/main_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "host/logging.h"
#include "support/fake_parser.h"

namespace quantivo::host {
namespace {

using Strings = std::vector<std::string>;

std::string frame(const std::string& content) {
  const auto length = static_cast<std::uint32_t>(content.size());
  return std::string(reinterpret_cast<const char*>(&length), 4) + content;
}

class MainLoopTest : public ::testing::Test {
 protected:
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
    for (std::string line; std::getline(in, line);) result.push_back(line.substr(24));
    return result;
  }

  std::ostringstream errors;
  Strings lines;
};

TEST_F(MainLoopTest, AnswersEachRequestAndEndsWithTheInput) {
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
  EXPECT_EQ(lines.back(), "len(raw_length) == 0, exiting");
}

TEST_F(MainLoopTest, FailureEndsTheLoopWithoutAnAnswer) {
  std::istringstream in(frame(R"({"tab_id": 1, "article_content": "a"})") +
                        frame(R"({"article_content": "b"})") +
                        frame(R"({"tab_id": 3, "article_content": "c"})"));
  std::ostringstream out;
  EXPECT_EQ(main_loop(pipeline, in, out), 1);
  EXPECT_EQ(out.str(), frame(R"({"result": [], "tab_id": 1})")) << "nothing after the failure";
  EXPECT_EQ(error_lines().back(), "CRITICAL Unhandled exception: missing key 'tab_id'");
}

TEST(TabIdTest, TextAndQuotedForm) {
  EXPECT_EQ(tab_text(7), "7");
  EXPECT_EQ(tab_text("7"), "7");
  EXPECT_EQ(tab_repr(7), "7");
  EXPECT_EQ(tab_repr("7"), "'7'");
  EXPECT_EQ(tab_repr(nlohmann::ordered_json::array({1})), "[1]");
}

}  // namespace
}  // namespace quantivo::host
