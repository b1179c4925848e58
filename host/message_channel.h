#pragma once

// Native-messaging frames: a 4-byte unsigned length in the machine's byte
// order, then that many bytes of UTF-8 JSON. The same in both directions.

#include <array>
#include <cstddef>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

namespace quantivo::host {

struct EncodedMessage {
  std::array<char, 4> header{};
  std::string content;
};

// Reads and decodes the next request frame. Returns nothing when the input
// ends before the first header byte (the browser closed the channel). Throws
// for a short header, a body cut short by the end of input, and content that
// is not JSON in UTF-8 (json_reading.h: a lone surrogate escape is no failure;
// messages name no request text). The body is read in bounded chunks as it is
// decoded, so a header announcing up to 4 GiB allocates only for the bytes
// that really arrive, and a request is never held twice.
std::optional<nlohmann::ordered_json> get_message(std::istream& in);

// Throws std::length_error for a content of 2^32 bytes or more.
std::array<char, 4> frame_header(std::size_t content_length);

EncodedMessage encode_message(const nlohmann::ordered_json& value);

// Writes header and content, then flushes; throws when the stream fails (the
// browser has closed standard output).
void send_message(std::ostream& out, const EncodedMessage& message);

}  // namespace quantivo::host
