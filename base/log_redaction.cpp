/*
 * Turns text into what a log line may show: the text itself, or its byte count and hash.
 * text_summary() feeds a whole text to TextSummary as one piece.
 */
#include "base/log_redaction.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quantivo {

bool logs_full_text() {
  const char* value = std::getenv(log_text_variable);
  return value && *value && std::strcmp(value, "0") != 0;
}

std::string text_summary(std::string_view text) {
  TextSummary summary;
  summary.add(text);
  return summary.str();
}

void TextSummary::add(std::string_view piece) {
  for (const char c : piece) {
    // Without the cast, bytes above 127 could be sign-extended and change the hash.
    hash_ ^= static_cast<unsigned char>(c);
    hash_ *= 16777619u;
  }
  bytes_ += piece.size();
}

std::string TextSummary::str() const {
  char summary[64];
  std::snprintf(summary, sizeof summary, "[%zu bytes, hash %08x]", bytes_,
                static_cast<unsigned>(hash_));
  return summary;
}

std::string logged_text(std::string_view text) {
  return logs_full_text() ? std::string(text) : text_summary(text);
}

}  // namespace quantivo
