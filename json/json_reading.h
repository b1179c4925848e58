#pragma once

// Reading JSON that a web page or a corpus file shaped: requests of the browser
// extension and lines of JSON Lines files. Strict JSON (no NaN, no comments, no
// trailing commas), with three differences from a plain reader:
//
// - A lone UTF-16 surrogate escape (\ud83d without its low half, or a low half
//   alone) reads as U+FFFD, as browsers' own decoders read it: JavaScript
//   strings cut in the middle of an emoji are common on pages, and such a
//   request must be analysed, not refused.
// - A failure names its kind and the byte offset ("not valid JSON: ill-formed
//   UTF-8 at byte 18"), never any of the text: the text is what a person was
//   reading, and error streams end up in journals.
// - Nesting deeper than max_json_depth (json_depth.h) is refused as it is
//   read, and long strings grow without copies of themselves, so a request of
//   N bytes costs little more than N bytes of strings at any moment.
//
// The tree is the one the JSON library builds: non-negative integers as
// unsigned, negative ones as integers, integers beyond 64 bits and all other
// numbers as reals; of repeated keys the last value counts.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace quantivo {

// A text that is not JSON. The message says what and where, in bytes from the
// start of the text, and holds none of the text.
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the reader gets its bytes: piece after piece, the empty piece at the
// end. Sources may throw (a cut-short input); the reader lets that through.
class JsonSource {
 public:
  virtual ~JsonSource() = default;
  // The next piece; valid until the next call.
  virtual std::string_view next_piece() = 0;
  // At most how many bytes are still to come; the reader reserves room for a
  // long string by it.
  virtual std::size_t bytes_left_at_most() const = 0;
};

// One JSON value with optional white space around it, and nothing else. Throws
// JsonReadError; a text nested deeper than max_json_depth is refused with
// "JSON nested deeper than 512 levels" even where it is malformed too.
nlohmann::ordered_json read_json(std::string_view text);
nlohmann::ordered_json read_json(JsonSource& source);

}  // namespace quantivo
