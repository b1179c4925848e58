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
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  char summary[64];
  std::snprintf(summary, sizeof summary, "[%zu bytes, hash %08x]", text.size(),
                static_cast<unsigned>(hash));
  return summary;
}

std::string logged_text(std::string_view text) {
  return logs_full_text() ? std::string(text) : text_summary(text);
}

}  // namespace quantivo
