#pragma once

// Shared by the fuzz targets: quiet logs, a broken property that libFuzzer
// reports as a crash, and checks of what every answer must be.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "parse/document.h"

namespace quantivo::fuzz {

// The host's and the rule engine's log lines go nowhere: a fuzzer runs
// millions of inputs, and the system log must not receive them.
void silence_logs();

// Prints what broke and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(std::string_view what);
inline void check(bool condition, std::string_view what) {
  if (!condition) fail(what);
}

// The answers in a stream of frames; fails unless the stream is whole frames
// of printable-ASCII JSON, each an object with "result" and "tab_id" (and,
// when cut, "truncated": true and "records_left_out").
std::vector<nlohmann::ordered_json> read_answer_frames(std::string_view stream);

// Fails unless the text reads back as strict JSON, as browsers read answers
// (no NaN, no Infinity).
void check_browser_readable(const std::string& json);

// Fails when a walk up the heads does not reach a root within the Document's
// size, or children and subtree edges disagree with the heads.
void check_tree(const Document& document);

std::string_view as_text(const std::uint8_t* data, std::size_t size);

}  // namespace quantivo::fuzz
