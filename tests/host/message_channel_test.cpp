/*
 * Checks both directions of the frame format, a four-byte length followed by JSON. get_message()
 * takes one frame from the stream, logs its steps, and returns no value if the input ends before a
 * header; a broken frame makes it throw. For output, encode_message() builds header and content
 * first, and send_message() then writes and flushes them. The reading tests need logging set up
 * because they compare the logged steps.
 */
#include "host/message_channel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "base/log_redaction.h"
#include "host/logging.h"
#include "support/scoped_environment.h"

namespace quantivo::host {
namespace {

using nlohmann::ordered_json;

std::string frame(const std::string& content) {
  const auto length = static_cast<std::uint32_t>(content.size());
  return std::string(reinterpret_cast<const char*>(&length), 4) + content;
}

// A header by itself lets a test announce a length that the body does not have.
std::string header(std::uint32_t length) {
  return std::string(reinterpret_cast<const char*>(&length), 4);
}

// A stream buffer that counts flushes.
class CountingBuffer : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  // Flushing a stream ends in sync(), while plain writes to a string buffer do not call it, so the
  // count equals the number of flushes.
  int sync() override {
    ++flushes;
    return std::stringbuf::sync();
  }
};

class MessageChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LogTarget target;
    target.system_log = true;
    configure_logging(errors, target, [this](std::string_view line) { lines.emplace_back(line); });
  }
  void TearDown() override { stop_logging(); }

  std::ostringstream errors;
  std::vector<std::string> lines;
};

TEST_F(MessageChannelTest, EndOfInputBeforeHeaderIsTheOrderlyEnd) {
  std::istringstream in("");
  EXPECT_EQ(get_message(in), std::nullopt);
  EXPECT_EQ(lines, (std::vector<std::string>{"get_message() called", "raw_length == b''",
                                             "len(raw_length) == 0, exiting"}));
  EXPECT_EQ(errors.str(), "") << "the host's log goes to the system log only";
}

TEST_F(MessageChannelTest, ReadsFramesBackToBackAndLogsThem) {
  // Without this variable the log would hold a summary in place of the message text compared
  // below.
  testing::ScopedEnvironment full_text(log_text_variable, "1");
  std::istringstream in(frame("{}") + frame("{\"a\":\n[1, 2.5]}"));
  EXPECT_EQ(get_message(in), ordered_json::object());
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "get_message() called", "raw_length == b'\\x02\\x00\\x00\\x00'",
                "message_length == 2", "message == {}", "Successfully loaded JSON message"}));
  const auto second = get_message(in);
  ASSERT_TRUE(second);
  // 2.5 keeps its floating-point kind; number kinds matter because answers write integers and
  // reals differently.
  EXPECT_EQ((*second)["a"][1].type(), ordered_json::value_t::number_float);
  // Each message logs five lines. The second one therefore starts at index 5, and its text is the
  // fourth of its lines, index 8. The line feed appears escaped.
  EXPECT_EQ(lines[8], "message == {\"a\":\\n[1, 2.5]}");
  EXPECT_EQ(get_message(in), std::nullopt);
}

TEST_F(MessageChannelTest, EscapedAndRawUmlautDecodeAlike) {
  // The first frame carries the six-character JSON escape, the second the two UTF-8 bytes. Both
  // are bare strings, which get_message() accepts: it does not insist on an object.
  std::istringstream in(frame("\"Z\\u00fcrich\"") + frame("\"Zürich\""));
  const auto escaped = get_message(in);
  const auto raw = get_message(in);
  ASSERT_TRUE(escaped && raw);
  EXPECT_EQ(*escaped, *raw);
  EXPECT_EQ(raw->get<std::string>(), "Zürich");
}

TEST_F(MessageChannelTest, BrokenFramesFail) {
  // An announced length of zero is a failure, unlike an input that ends before the header. In the
  // second case 10 bytes are announced and 2 arrive.
  const std::string cases[] = {
      std::string("\x02\x00\x00", 3),           // header cut short
      header(10) + "{}",                        // body cut short
      header(0xffffffffu) + "{\"tab_id\": 1}",  // 4 GiB announced, a few bytes sent
      frame("\"\xff\""),                        // not UTF-8
      frame(""),                                // empty content is no JSON
      frame("{\"tab_id\": 7,"),                 // not JSON
  };
  for (const auto& input : cases) {
    std::istringstream in(input);
    EXPECT_ANY_THROW(get_message(in)) << "input of " << input.size() << " bytes";
  }
}

TEST(EncodeMessageTest, HeaderCountsTheEscapedBytes) {
  const auto message = encode_message(ordered_json("Zürich"));
  EXPECT_EQ(message.content, "\"Z\\u00fcrich\"");
  // The escape takes 6 bytes, so the content has 1 + 1 + 6 + 4 + 1 = 13. Counting the unescaped
  // text would give 9 and cut the frame short.
  EXPECT_EQ(std::string(message.header.data(), 4), header(13));
}

TEST(EncodeMessageTest, LengthMustFitFourBytes) {
  EXPECT_EQ(frame_header(0xffffffffu), (std::array<char, 4>{'\xff', '\xff', '\xff', '\xff'}));
  // 2^32 is the first length that needs a fifth byte. Cut to four it would read as zero.
  EXPECT_THROW(frame_header(std::size_t{1} << 32), std::length_error);
}

TEST(SendMessageTest, EachAnswerIsAFrameOfItsOwnAndFlushed) {
  CountingBuffer buffer;
  std::ostream out(&buffer);
  send_message(out, encode_message(ordered_json{{"tab_id", 1}}));
  EXPECT_EQ(buffer.flushes, 1);
  send_message(out, encode_message(ordered_json::array({2.0})));
  EXPECT_EQ(buffer.flushes, 2);
  // 2.0 stays "2.0" and does not shrink to an integer.
  EXPECT_EQ(buffer.str(), frame("{\"tab_id\": 1}") + frame("[2.0]"));
}

TEST(SendMessageTest, ClosedOutputFails) {
  std::ostringstream out;
  // Puts the stream in the state a failed write leaves behind; the answer must not be lost
  // silently.
  out.setstate(std::ios::badbit);
  EXPECT_THROW(send_message(out, encode_message(ordered_json(1))), std::runtime_error);
}

}  // namespace
}  // namespace quantivo::host
