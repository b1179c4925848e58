/*
 * Gives fuzz targets their quiet logs and their checks on answers and trees. A failed check goes
 * through check to fail, which aborts the process, so code after a check can rely on its
 * condition. read_answer_frames takes the output apart frame by frame, and check_tree tests heads,
 * children and subtree edges against each other.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "base/engine_log.h"
#include "host/logging.h"

namespace quantivo::fuzz {

void silence_logs() {
  // A stream without a buffer drops everything written to it.
  static std::ostream nowhere(nullptr);
  host::configure_logging(nowhere, host::LogTarget{});
  engine::replace_log_sink([](std::string_view) {});
}

void fail(std::string_view what) {
  // The precision bounds the output, since a string_view need not end in a null byte.
  std::fprintf(stderr, "broken property: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

std::vector<nlohmann::ordered_json> read_answer_frames(std::string_view stream) {
  std::vector<nlohmann::ordered_json> answers;
  while (!stream.empty()) {
    check(stream.size() >= 4, "output ends inside a frame header");
    std::uint32_t length = 0;
    // Copies the length in the machine's own byte order; memcpy also works where the view is not
    // aligned for a 32-bit read. A header saying 20 with 15 bytes left fails the next check.
    std::memcpy(&length, stream.data(), 4);
    stream.remove_prefix(4);
    check(stream.size() >= length, "output ends inside a frame");
    const std::string_view content = stream.substr(0, length);
    stream.remove_prefix(length);
    check(
        std::all_of(content.begin(), content.end(), [](char c) { return c >= 0x20 && c <= 0x7e; }),
        "answer holds a byte outside printable ASCII");
    // With exceptions off, bad JSON comes back as a discarded value, which the next check reports
    // as a broken property.
    auto answer = nlohmann::ordered_json::parse(content, nullptr, false);
    check(!answer.is_discarded(), "answer is not valid JSON");
    // ordered_json keeps members as written, so this also demands that "result" comes first.
    check(answer.is_object() && answer.begin().key() == "result" && answer.contains("tab_id") &&
              answer["result"].is_array(),
          "answer is not {\"result\": [...], \"tab_id\": ...}");
    // A cut answer says so and counts what it left out; a whole one has no more members.
    const bool cut = answer.size() == 4 && answer.value("truncated", false) &&
                     answer.contains("records_left_out") &&
                     answer["records_left_out"].is_number_unsigned();
    check(answer.size() == 2 || cut, "answer has members beyond result, tab_id and a cut's two");
    for (const auto& group : answer["result"]) {
      check(group.is_array() && !group.empty(), "a sentence group is not a non-empty array");
    }
    answers.push_back(std::move(answer));
  }
  return answers;
}

void check_browser_readable(const std::string& json) {
  check(!nlohmann::json::parse(json, nullptr, false).is_discarded(),
        "an answer that browsers cannot read");
}

void check_tree(const Document& document) {
  // Tree repair may hang a Token under one of a neighbouring Sentence (a
  // Token's Sentence stays fixed whatever its head); only cycles are ruled out.
  const int size = static_cast<int>(document.size());
  for (Token token : document) {
    const Token head = token.head();
    check(head.index() >= 0 && head.index() < size, "head outside the Document");
    Token up = token;
    int steps = 0;
    // Without a cycle, a walk among 3 Tokens takes at most 2 steps to a root. The limit of `size`
    // steps therefore stops an endless walk, and the check after it fails.
    while (!up.is_root() && steps < size) {
      up = up.head();
      ++steps;
    }
    check(up.is_root(), "walking up the heads never reaches a root");
    // A root has no other Token to be listed under, so only the rest are looked up; the loop below
    // tests the opposite direction, from child to head.
    if (!token.is_root()) {
      const auto& siblings = head.children();
      check(std::find(siblings.begin(), siblings.end(), token) != siblings.end(),
            "a Token is missing among its head's children");
    }
    for (Token child : token.children()) check(child.head() == token, "a child of another head");
    check(token.left_edge() <= token && token <= token.right_edge(),
          "a Token outside its own subtree edges");
  }
}

// Views the bytes without copying, so the result is valid only as long as `data` is.
std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace quantivo::fuzz
