#include "host/answer_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/log_redaction.h"
#include "host/logging.h"
#include "host/request_handling.h"
#include "json/json_writer.h"
#include "support/scoped_environment.h"

namespace quantivo::host {
namespace {

using Json = nlohmann::ordered_json;

std::uint32_t header_value(const EncodedMessage& message) {
  std::uint32_t length = 0;
  std::memcpy(&length, message.header.data(), sizeof length);
  return length;
}

// One group per sentence, each holding one record that carries its sentence.
Json answer_of(const std::vector<std::string>& sentences, const Json& tab_id) {
  Json groups = Json::array();
  for (const auto& sentence : sentences) {
    groups.push_back(Json::array({Json{{"sentence", sentence}, {"case", 2}}}));
  }
  return Json{{"result", groups}, {"tab_id", tab_id}};
}

// The answer cut to the groups at `kept`, with the members that say so.
Json cut_to(const Json& answer, const std::vector<std::size_t>& kept) {
  Json cut = answer;
  cut["result"] = Json::array();
  std::size_t left_out = 0;
  for (std::size_t i = 0; i < answer["result"].size(); ++i) {
    const bool keep = std::find(kept.begin(), kept.end(), i) != kept.end();
    if (keep) cut["result"].push_back(answer["result"][i]);
    if (!keep) left_out += answer["result"][i].size();
  }
  cut["truncated"] = true;
  cut["records_left_out"] = left_out;
  return cut;
}

class AnswerLimitTest : public ::testing::Test {
 protected:
  void SetUp() override { configure_logging(errors_, choose_log_target(false, nullptr)); }
  void TearDown() override { stop_logging(); }
  std::ostringstream errors_;
};

TEST_F(AnswerLimitTest, AnswerWithinTheLimitIsSentAsItIs) {
  const Json answer = answer_of({"Der Umsatz stieg um 5 Prozent.", "Zürich wuchs."}, 7);
  const EncodedMessage message = encode_answer(answer);
  EXPECT_EQ(message.content, write_json(answer));
  EXPECT_EQ(header_value(message), message.content.size());
  EXPECT_EQ(errors_.str().find("left out"), std::string::npos);
}

// Limits at and just below the exact size of each possible cut: the answer keeps every group
// that still fits, whole and in order, skips the ones that do not (a long group does not hide
// the short ones after it), and counts the records left out. Sizes differ per group and
// non-ASCII text is escaped, so a miscounted separator or a count in characters instead of
// bytes shows.
TEST_F(AnswerLimitTest, KeepsEveryWholeGroupThatFitsAndSaysWhatIsLeftOut) {
  Json answer =
      answer_of({"Die Mieten stiegen um 3 Prozent.", std::string(300, 'x'),
                 "Die Zahl der Übernachtungen in München sank um 2 Prozent.", std::string(50, 'y')},
                "tab-1");
  answer["result"][1].push_back(answer["result"][1][0]);
  const struct {
    std::vector<std::size_t> kept;     // at the exact size of this cut
    std::vector<std::size_t> tighter;  // one byte less
  } cases[] = {
      {{0, 2, 3}, {0, 2}}, {{0, 2}, {0, 3}}, {{0, 3}, {0}}, {{0}, {}}, {{}, {}},
  };
  for (const auto& c : cases) {
    const std::size_t limit = write_json(cut_to(answer, c.kept)).size();
    const EncodedMessage message = encode_answer(answer, limit);
    EXPECT_EQ(message.content, write_json(cut_to(answer, c.kept))) << limit;
    EXPECT_EQ(header_value(message), message.content.size());
    if (!c.kept.empty()) {
      EXPECT_EQ(encode_answer(answer, limit - 1).content, write_json(cut_to(answer, c.tighter)))
          << limit - 1;
    }
  }
}

TEST_F(AnswerLimitTest, LogSaysWhatWasLeftOut) {
  testing::ScopedEnvironment full_text(log_text_variable, "1");
  Json answer = answer_of({"erster Satz", "zweiter Satz", "dritter Satz"}, 9);
  answer["result"][2].push_back(answer["result"][2][0]);
  const std::size_t limit = write_json(cut_to(answer, {0})).size();
  encode_answer(answer, limit);
  EXPECT_NE(errors_.str().find("left out 2 of 3 sentence groups (3 of 4 records), the first "
                               "from sentence zweiter Satz"),
            std::string::npos)
      << errors_.str();
}

// The browser's limit on the host's own answers: records whose sentences add up to well over
// 1 MiB, sent as one frame.
TEST_F(AnswerLimitTest, ArticleAnswerOverOneMebibyteIsSentWithinIt) {
  std::vector<Expression> records;
  for (int i = 0; i < 400; ++i) {
    Expression record(StatementCase::without_level, 1);
    record.set_sentence("Satz " + std::to_string(i) + " " + std::string(4000, 'w'));
    records.push_back(record);
  }
  const Json answer = build_answer(records, 12);
  ASSERT_GT(write_json(answer).size(), max_answer_bytes);

  std::ostringstream out;
  send_result(out, records, 12);
  const std::string frame = out.str();
  ASSERT_GE(frame.size(), 4u);
  std::uint32_t length = 0;
  std::memcpy(&length, frame.data(), sizeof length);
  ASSERT_EQ(length, frame.size() - 4);
  ASSERT_LE(length, max_answer_bytes);
  const Json sent = Json::parse(frame.substr(4));
  EXPECT_EQ(sent["tab_id"], 12);
  const std::size_t kept = sent["result"].size();
  ASSERT_GT(kept, 0u);
  EXPECT_EQ(sent["truncated"], true);
  EXPECT_EQ(sent["records_left_out"], 400 - kept);
  std::vector<std::size_t> first(kept);
  for (std::size_t i = 0; i < kept; ++i) first[i] = i;
  EXPECT_EQ(sent, cut_to(answer, first));
}

}  // namespace
}  // namespace quantivo::host
