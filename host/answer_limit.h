#pragma once

// Chromium closes the channel on a frame from the host that holds more than 1 MiB, and the
// user then gets nothing at all. An answer that would be larger keeps, in order, every
// sentence group that still fits whole, skipping those that do not, and says so:
// {"result": [...], "tab_id": ..., "truncated": true, "records_left_out": N}. An answer that
// was not cut has neither member. What was left out is logged.

#include <cstddef>
#include <nlohmann/json.hpp>

#include "host/message_channel.h"

namespace quantivo::host {

constexpr std::size_t max_answer_bytes = 1024 * 1024;

// The encoded answer {"result": [...], "tab_id": ...}, its content at most `limit` bytes when
// the answer without any group (and with the two members of a cut) fits at all.
EncodedMessage encode_answer(nlohmann::ordered_json answer, std::size_t limit = max_answer_bytes);

}  // namespace quantivo::host
