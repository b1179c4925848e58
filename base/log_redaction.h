#pragma once

// Article text in log lines. What a person reads is private, and the system
// log keeps it for every administrator of the machine; so by default a log
// line shows article text only as its length and a short hash, enough to tell
// texts apart and to find a text again. The full text is logged only when the
// person running the host asks for it: QUANTIVO_LOG_TEXT=1 in its environment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quantivo {

constexpr const char* log_text_variable = "QUANTIVO_LOG_TEXT";

// True when the environment variable is set to anything but "" or "0".
bool logs_full_text();

// "[<bytes> bytes, hash <8 hex digits>]" (FNV-1a, 32 bits, of the bytes).
std::string text_summary(std::string_view text);

// The same summary of a text that arrives in pieces and is never held whole.
class TextSummary {
 public:
  void add(std::string_view piece);
  std::string str() const;

 private:
  std::size_t bytes_ = 0;
  std::uint32_t hash_ = 2166136261u;
};

// The text itself when full text is asked for, its summary otherwise.
std::string logged_text(std::string_view text);

}  // namespace quantivo
