/*
 * Refuses a tab identifier whose JSON text is too long, and renders tab identifiers for the log:
 * strings through one_log_line, other values as JSON text.
 */
#include "host/tab_id_check.h"

#include <cstdio>
#include <stdexcept>

#include "json/json_writer.h"

namespace quantivo::host {

void check_tab_id(const nlohmann::ordered_json& tab_id) {
  // Quotes and escapes count too: a string of 4094 plain letters takes 4096 bytes and passes, one
  // letter more throws.
  const std::size_t size = write_json(tab_id).size();
  if (size > max_tab_id_bytes) {
    throw std::runtime_error("tab_id of " + std::to_string(size) + " bytes is longer than " +
                             std::to_string(max_tab_id_bytes));
  }
}

std::string one_log_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // As a signed char, UTF-8 bytes from 0x80 up would be negative and get escaped as control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Room for backslash, x, two hex digits and the closing NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string tab_text(const nlohmann::ordered_json& tab_id) {
  return tab_id.is_string() ? one_log_line(tab_id.get<std::string>()) : write_json(tab_id);
}

std::string tab_repr(const nlohmann::ordered_json& tab_id) {
  return tab_id.is_string() ? "'" + one_log_line(tab_id.get<std::string>()) + "'"
                            : write_json(tab_id);
}

}  // namespace quantivo::host
