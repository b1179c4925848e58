/*
 * Turns a JSON tree into text in one recursive walk that appends to a single string. The walk
 * starts at depth 1, handles each value by its kind and sends strings and member names through the
 * same escaping. A value that cannot be written ends the walk with std::invalid_argument; since
 * the string is local to write_json, a caller gets the whole text or none of it.
 */
#include "json/json_writer.h"

#include <utf8proc.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "json/json_depth.h"
#include "patterns/number.h"

namespace quantivo {
namespace {

void append_u_escape(std::string& out, unsigned unit) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", unit);
  out += buffer;
}

void write_string(std::string& out, const std::string& text, JsonCharacters characters) {
  out += '"';
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t at = 0;
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  while (at < size) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &cp);
    if (length < 0) throw std::invalid_argument("JSON string is not valid UTF-8");
    // Moves on before the switch, because its cases jump straight to the next round. The raw copy
    // further down therefore finds the character's bytes at `at - length`.
    at += length;
    switch (cp) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (cp >= 0x20 && cp < 0x7f) {
      out += static_cast<char>(cp);
    } else if (cp > 0x7f && characters == JsonCharacters::utf8) {
      out.append(text, static_cast<std::size_t>(at - length), static_cast<std::size_t>(length));
    } else if (cp < 0x10000) {
      append_u_escape(out, static_cast<unsigned>(cp));
    } else {
      const unsigned rest = static_cast<unsigned>(cp) - 0x10000;
      append_u_escape(out, 0xd800 + (rest >> 10));
      append_u_escape(out, 0xdc00 + (rest & 0x3ff));
    }
  }
  out += '"';
}

// An array or object at `depth` (1: the outermost); the writer recurses once
// per level, so deeper values are refused before the stack is at risk.
void check_depth(std::size_t depth) {
  if (depth > max_written_depth) {
    throw std::invalid_argument("value nested deeper than " + std::to_string(max_written_depth) +
                                " levels");
  }
}

void write_value(std::string& out, const nlohmann::ordered_json& value, JsonCharacters characters,
                 std::size_t depth) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::null:
      out += "null";
      return;
    case Type::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Type::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      return;
    case Type::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      return;
    case Type::number_float: {
      // Browsers refuse a message holding NaN or Infinity and drop the whole
      // answer; null keeps the rest of the article's records readable.
      const double real = value.get<double>();
      out += std::isfinite(real) ? write_real(real) : "null";
      return;
    }
    case Type::string:
      write_string(out, value.get_ref<const std::string&>(), characters);
      return;
    case Type::array: {
      // Only arrays and objects count as levels, so an array at the deepest allowed level may
      // still hold numbers and strings.
      check_depth(depth);
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ", ";
        first = false;
        write_value(out, element, characters, depth + 1);
      }
      out += ']';
      return;
    }
    case Type::object: {
      check_depth(depth);
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ", ";
        first = false;
        write_string(out, key, characters);
        out += ": ";
        write_value(out, member, characters, depth + 1);
      }
      out += '}';
      return;
    }
    case Type::binary:
    case Type::discarded:
      break;
  }
  throw std::invalid_argument("value has no JSON text");
}

}  // namespace

std::string write_real(double value) { return to_string(Number::real(value)); }

std::string write_json(const nlohmann::ordered_json& value, JsonCharacters characters) {
  std::string out;
  write_value(out, value, characters, 1);
  return out;
}

}  // namespace quantivo
