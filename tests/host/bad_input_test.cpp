// What the host does with bad input, one row per kind of input: the exit it
// documents or an answer, nothing on standard output but whole frames, and
// memory bounded by what arrived. Every row follows one good request, whose
// answer must come through whole whatever follows it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "base/resource_location.h"
#include "base/unicode.h"
#include "json/json_reading.h"
#include "parse/german_parser.h"
#include "support/host_process.h"
#include "support/test_paths.h"

namespace {

using quantivo::testing::frame;
using quantivo::testing::frame_header;
using quantivo::testing::HostProcess;

// AddressSanitizer keeps up to 256 MiB of freed memory in quarantine and adds
// shadow memory, so a sanitized host's peak says nothing about its bounds.
// GCC says so with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define QUANTIVO_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUANTIVO_ADDRESS_SANITIZED 1
#endif
#endif
#if defined(QUANTIVO_ADDRESS_SANITIZED)
constexpr bool memory_is_measured = false;
#else
constexpr bool memory_is_measured = true;
#endif

std::string request(const nlohmann::json& value) { return frame(value.dump()); }

const std::string good_request =
    request({{"tab_id", "good"},
             {"article_content", "<p>Der Absatz stieg um 4 Prozent auf 2,5 Millionen Stück.</p>"}});

// The frames of the host's output; fails the test on bytes that are not
// whole frames.
std::vector<nlohmann::json> answers_in(std::string_view output) {
  std::vector<nlohmann::json> answers;
  while (output.size() >= 4) {
    std::uint32_t length = 0;
    std::memcpy(&length, output.data(), 4);
    if (output.size() - 4 < length) break;
    // nlohmann's reader is as strict as the browser's: no NaN, no Infinity.
    answers.push_back(nlohmann::json::parse(output.substr(4, length)));
    output.remove_prefix(4 + length);
  }
  EXPECT_TRUE(output.empty()) << output.size() << " bytes of output outside a whole frame";
  return answers;
}

// The end of the error stream, where a failure's lines are.
std::string tail(const std::string& text) {
  return text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A page of `size` bytes that is mostly markup without text (boxes, images,
// comments, a script), with one paragraph of text before and after it.
std::string markup_of_size(std::size_t size) {
  std::string content = "<p>Die Preise stiegen um 3 Prozent.</p><script>if (a < b) x();</script>";
  const std::string filler =
      "<div class=\"box\" data-id=\"7\"><span><!-- Anzeige --></span><img src=\"a.png\" "
      "alt=\"\"></div>\n";
  while (content.size() + filler.size() < size) content += filler;
  return content + "<p>Die Kosten sanken um 2 Prozent.</p>";
}

// Every code point class a page may smuggle in: controls, NUL, the
// replacement character, private use, astral characters.
std::string binary_garbage() {
  std::mt19937 random(7);
  std::string text;
  for (char32_t c = 0; c < 0x20; ++c) quantivo::append_utf8(text, c);
  for (char32_t c : {0x7F, 0xFFFD, 0xE000, 0x1F600, 0x10FFFF, 0x200B, 0x202E, 0x00AD})
    quantivo::append_utf8(text, c);
  std::uniform_int_distribution<std::uint32_t> code(1, 0x10FFFF);
  while (text.size() < 20000) {
    const char32_t c = code(random);
    if (c < 0xD800 || c > 0xDFFF) quantivo::append_utf8(text, c);
  }
  return text;
}

std::string words(const std::string& word, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? " " : "") + word;
  return text;
}

std::string nested(int depth, const std::string& inside) {
  std::string html;
  for (int i = 0; i < depth; ++i) html += "<div>";
  html += inside;
  for (int i = 0; i < depth; ++i) html += "</div>";
  return html;
}

// {"a": {"a": ... 1 ...}} with `depth` objects.
std::string deep_objects(int depth) {
  std::string json;
  for (int i = 0; i < depth; ++i) json += R"({"a": )";
  json += "1";
  return json + std::string(static_cast<std::size_t>(depth), '}');
}

class BadInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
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
    errors_ = std::filesystem::temp_directory_path() /
              ("quantivo-bad-input-" + std::to_string(getpid()) + ".err");
  }
  void TearDown() override { std::filesystem::remove(errors_); }

  struct Run {
    HostProcess::Exit exit;
    std::vector<nlohmann::json> answers;
    std::string errors;
  };
  // The good request, then `bytes`, then the end of input.
  Run run(const std::string& bytes) {
    HostProcess host(errors_);
    try {
      host.write(good_request);
      host.write(bytes);
    } catch (const std::runtime_error&) {
      // The host stopped reading: it has given up on the input.
    }
    host.close_input();
    const std::string output = host.read_rest();
    Run result{host.wait(), answers_in(output), read_file(errors_)};
    return result;
  }
  // Peak memory of a host that answers the good request alone, with room for
  // the rest of the model: its files are mapped, and a page counts as resident
  // only once a parse has read it, which a long input may do for all of them.
  long baseline_kib() {
    static const long baseline = run("").exit.peak_rss_kib + mapped_model_kib();
    return baseline;
  }
  static long mapped_model_kib() {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(quantivo::find_model_dir()))
      if (entry.is_regular_file()) bytes += entry.file_size();
    return static_cast<long>(bytes / 1024);
  }

  static inline bool model_loads_ = false;
  static inline std::string model_failure_;
  std::filesystem::path errors_;
};

struct Row {
  const char* what;
  std::string bytes;
  // A sentence the answer must hold a record of, when the row's text has one.
  std::string sentence = {};
};

bool has_record_of(const nlohmann::json& answer, const std::string& sentence) {
  for (const auto& group : answer["result"])
    for (const auto& record : group)
      if (record["sentence"] == sentence) return true;
  return false;
}

// The good request's answer comes whole; the row's input gets none; the host
// ends with status 1 after the critical line; memory stays near the baseline.
TEST_F(BadInputTest, InputThatEndsTheHost) {
  const Row rows[] = {
      {"truncated header", std::string("\x05\x00", 2)},
      {"truncated body", frame_header(40) + R"({"tab_id": 1})"},
      // The length is believed only as far as bytes arrive: 1 MiB, not 4 GiB.
      {"4 GiB header", frame_header(0xFFFFFFFFu) + std::string(1 << 20, 'x')},
      {"invalid UTF-8", frame("{\"tab_id\": 1, \"article_content\": \"caf\xe9\"}")},
      {"invalid JSON", frame(R"({"tab_id": 1, "article_content": "x",})")},
      {"empty frame", frame("")},
      {"not an object", frame(R"("article_content")")},
      {"missing tab_id", request({{"article_content", "Text."}})},
      {"missing article_content", request({{"tab_id", 1}, {"article_title", "Titel"}})},
      {"content not a string", request({{"tab_id", 1}, {"article_content", {"Text."}}})},
      {"title not a string",
       request({{"tab_id", 1}, {"article_title", 5}, {"article_content", ""}})},
      {"tab_id nested 22,800 levels",
       frame(R"({"article_content": "x", "tab_id": )" + std::string(22800, '[') +
             std::string(22800, ']') + "}")},
      {"member nested 54,000 levels",
       frame(R"({"tab_id": 1, "article_content": "x", "x": )" + deep_objects(54000) + "}")},
      {"tab_id of 2 MB",
       request({{"tab_id", std::string(2 << 20, '7')}, {"article_content", "Text."}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Run result = run(row.bytes);
    EXPECT_EQ(result.exit.status, 1);
    ASSERT_EQ(result.answers.size(), 1u);
    EXPECT_EQ(result.answers[0]["tab_id"], "good");
    EXPECT_EQ(result.answers[0]["result"].size(), 1u);
    EXPECT_NE(result.errors.find(" CRITICAL Unhandled exception: "), std::string::npos)
        << result.errors;
    if (memory_is_measured) {
      EXPECT_LT(result.exit.peak_rss_kib, baseline_kib() + 64 * 1024);
    }
  }
}

// Strange but well-formed requests are answered: one more whole frame of
// strict JSON with the tab id, exit status 0 at the end of input, and memory
// that grows with the input at most by a fixed factor.
TEST_F(BadInputTest, InputThatIsAnswered) {
  const Row rows[] = {
      {"deeply nested HTML",
       request({{"tab_id", 2}, {"article_content", nested(100000, "Die Miete stieg um 2 %.")}})},
      {"huge HTML", request({{"tab_id", 2}, {"article_content", markup_of_size(2 << 20)}}),
       "Die Kosten sanken um 2 Prozent."},
      {"10 MB article", request({{"tab_id", 2}, {"article_content", markup_of_size(10 << 20)}}),
       "Die Kosten sanken um 2 Prozent."},
      {"binary garbage in the content",
       request({{"tab_id", 2},
                {"article_title", binary_garbage()},
                {"article_content", "<p>" + binary_garbage() + "</p>"}})},
      {"sentence of 5,000 tokens",
       request({{"tab_id", 2}, {"article_content", words("Haus", 4999) + "."}})},
      {"number with 500 digits",
       request({{"tab_id", 2},
                {"article_content", "Der Wert stieg um 5 Prozent auf " + std::string(500, '7') +
                                        " Euro und um " + std::string(500, '9') + " Prozent."}}),
       "Der Wert stieg um 5 Prozent auf " + std::string(500, '7') + " Euro und um " +
           std::string(500, '9') + " Prozent."},
      {"run-on sentence of 20,000 words ending in a percent statement",
       request(
           {{"tab_id", 2}, {"article_content", words("Wort", 20000) + " stieg um 5 Prozent."}})},
      {"\"stieg um 5 Prozent und\" 6,400 times in one sentence",
       request({{"tab_id", 2}, {"article_content", words("stieg um 5 Prozent und", 6400)}})},
      {"\"Prozent\" 64,000 times",
       request({{"tab_id", 2}, {"article_content", words("Prozent", 64000)}})},
      {"lone UTF-16 surrogate escapes",
       frame(R"({"tab_id": 2, "article_content": "\ud83d Die Preise stiegen um 3 Prozent.)"
             R"( \ude00 \ud83d"})"),
       "\xEF\xBF\xBD Die Preise stiegen um 3 Prozent."},
      {"tab id of any JSON type",
       request({{"tab_id", {{"a", {1, nullptr, 2.5}}}}, {"article_content", "Kein Wandel."}})},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Run result = run(row.bytes);
    EXPECT_EQ(result.exit.status, 0) << tail(result.errors);
    ASSERT_EQ(result.answers.size(), 2u);
    // Read as the host reads it (the library refuses lone surrogates).
    const auto sent = nlohmann::json::parse(quantivo::read_json(row.bytes.substr(4)).dump());
    EXPECT_EQ(result.answers[1]["tab_id"], sent["tab_id"]);
    EXPECT_TRUE(result.answers[1]["result"].is_array());
    if (!row.sentence.empty()) {
      EXPECT_TRUE(has_record_of(result.answers[1], row.sentence));
    }
    const long allowed =
        baseline_kib() + 64 * 1024 + 40 * static_cast<long>(row.bytes.size()) / 1024;
    if (memory_is_measured) {
      EXPECT_LT(result.exit.peak_rss_kib, allowed);
    }
  }
}

}  // namespace
