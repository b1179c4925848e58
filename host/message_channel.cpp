/*
 * Reads and writes length-prefixed JSON frames. A request passes through the length header, the
 * body, a UTF-8 check, a depth check and the parser, and a failure at one step throws before the
 * next. Answers are encoded completely before sending, so the header holds the final length and a
 * caller can look at the size first.
 */
#include "host/message_channel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/log_redaction.h"
#include "base/unicode.h"
#include "host/logging.h"
#include "json/json_depth.h"
#include "json/json_writer.h"

namespace quantivo::host {
namespace {

constexpr std::size_t chunk_size = 64 * 1024;

// Reads up to `count` bytes, fewer only at the end of input. Grows the buffer
// only by what has arrived.
std::string read_bytes(std::istream& in, std::size_t count) {
  std::string data;
  while (data.size() < count) {
    const std::size_t have = data.size();
    // A count of 100000 is read as 65536 and then 34464 bytes, so a large announced length does
    // not by itself reserve memory.
    const std::size_t want = std::min(count - have, chunk_size);
    data.resize(have + want);
    in.read(data.data() + have, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in.gcount());
    // Cuts off the part of the chunk that was not filled, so the size is again the number of bytes
    // received.
    data.resize(have + got);
    if (got < want) break;
  }
  return data;
}

// The header bytes as a byte string: printable ASCII as is, others as \xNN.
std::string printed_bytes(const std::string& bytes) {
  std::string out = "b'";
  for (const unsigned char byte : bytes) {
    if (byte == '\\' || byte == '\'') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += static_cast<char>(byte);
    } else {
      // Room for the backslash, the x, two hex digits and the terminating zero.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out + "'";
}

}  // namespace

std::optional<nlohmann::ordered_json> get_message(std::istream& in) {
  log("get_message() called");
  const std::string raw_length = read_bytes(in, 4);
  log("raw_length == " + printed_bytes(raw_length));
  if (raw_length.empty()) {
    log("len(raw_length) == 0, exiting");
    return std::nullopt;
  }
  // One to three bytes mean the input broke off inside a header, unlike the empty read above,
  // which is a regular end.
  if (raw_length.size() < 4) {
    throw std::runtime_error("length header cut short: " + std::to_string(raw_length.size()) +
                             " of 4 bytes");
  }
  std::uint32_t length = 0;
  // Copied in the machine's own byte order: on a little-endian machine the bytes 2a 00 00 00 give
  // 42.
  std::memcpy(&length, raw_length.data(), sizeof length);
  log("message_length == " + std::to_string(length));

  const std::string content = read_bytes(in, length);
  if (content.size() < length) {
    throw std::runtime_error("message cut short: " + std::to_string(content.size()) + " of " +
                             std::to_string(length) + " bytes");
  }
  if (!is_valid_utf8(content)) throw std::runtime_error("message is not valid UTF-8");
  log("message == " + abbrev(logged_text(content)));
  // Has to come before parse(), so that nesting is checked before the parser builds the value.
  check_json_depth(content);
  auto value = nlohmann::ordered_json::parse(content);
  log("Successfully loaded JSON message");
  return value;
}

std::array<char, 4> frame_header(std::size_t content_length) {
  // Checked before the cast below, which would otherwise keep just the low 32 bits and announce a
  // wrong length.
  if (content_length > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("answer of " + std::to_string(content_length) +
                            " bytes does not fit a frame");
  }
  const auto length = static_cast<std::uint32_t>(content_length);
  std::array<char, 4> header{};
  std::memcpy(header.data(), &length, sizeof length);
  return header;
}

EncodedMessage encode_message(const nlohmann::ordered_json& value) {
  EncodedMessage message;
  message.content = write_json(value);
  message.header = frame_header(message.content.size());
  return message;
}

void send_message(std::ostream& out, const EncodedMessage& message) {
  out.write(message.header.data(), static_cast<std::streamsize>(message.header.size()));
  out.write(message.content.data(), static_cast<std::streamsize>(message.content.size()));
  out.flush();
  // One test covers both writes and the flush, because a stream's error state stays set once
  // something fails.
  if (!out) throw std::runtime_error("cannot write the answer to standard output");
}

}  // namespace quantivo::host
