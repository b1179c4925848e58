/*
 * Finds the deepest bracket nesting in one pass over the bytes, without recursion or parsing, and
 * throws when it exceeds a limit.
 */
#include "json/json_depth.h"

#include <stdexcept>
#include <string>

namespace quantivo {

std::size_t json_depth(std::string_view text) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (in_string) {
      if (c == '\\') {
        ++at;  // the escaped character, a quote included
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closing bracket at depth 0 is ignored, as the unsigned counter would wrap around;
      // "]][" gives 1.
      --depth;
    }
  }
  return deepest;
}

void check_json_depth(std::string_view text, std::size_t max_depth) {
  if (json_depth(text) > max_depth) {
    throw std::runtime_error("JSON nested deeper than " + std::to_string(max_depth) + " levels");
  }
}

}  // namespace quantivo
