#pragma once

// A bound on how deeply JSON may nest. The JSON library builds, copies and
// frees values recursively, and so does our writer, so a request of a few
// dozen kilobytes of brackets would overflow the stack. Requests and input
// lines are looked at before they are parsed, and the writer refuses values
// nested deeper than any it can be given.

#include <cstddef>
#include <string_view>

namespace quantivo {

// Far beyond any request a browser extension sends (an answer nests its
// records three levels deep).
constexpr std::size_t max_json_depth = 512;
// What the writer accepts: a request's deepest value inside an answer.
constexpr std::size_t max_written_depth = max_json_depth + 8;

// The deepest nesting of arrays and objects in a JSON text (brackets inside
// strings do not count). Reads malformed text too, without judging it.
std::size_t json_depth(std::string_view text);

// Throws std::runtime_error when the text nests deeper than `max_depth`.
void check_json_depth(std::string_view text, std::size_t max_depth = max_json_depth);

}  // namespace quantivo
