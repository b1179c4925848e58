#pragma once

// Perl-style regular expressions over UTF-8 text with Unicode-aware \d, \w, \s
// and \b (PCRE2 with UTF and UCP). "." does not match a line feed and "$" also
// matches before a final line feed. Patterns are compiled once, when the
// Regex is built; build them as constants, not inside loops.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quantivo {

class Regex {
 public:
  // Throws std::invalid_argument with PCRE2's message for a bad pattern.
  explicit Regex(std::string_view pattern);
  Regex(const Regex&) = delete;
  Regex& operator=(const Regex&) = delete;
  Regex(Regex&&) noexcept;
  ~Regex();

  // Matches at the start of the text (not necessarily up to its end).
  bool matches(std::string_view text) const;
  // Matches the whole text.
  bool matches_whole(std::string_view text) const;
  // Matches anywhere in the text.
  bool search(std::string_view text) const;
  // Groups of the first match anywhere (group 0 is the whole match); nullopt
  // when there is none. A group that took no part is an empty string.
  std::optional<std::vector<std::string>> find(std::string_view text) const;
  // Replaces all non-overlapping matches, left to right. In the replacement,
  // \1 ... \9 stand for the groups' texts.
  std::string replace_all(std::string_view text, std::string_view replacement) const;

  const std::string& pattern() const { return pattern_; }

  struct Code;  // compiled pattern; opaque

 private:
  std::string pattern_;
  std::unique_ptr<Code> code_;
  std::unique_ptr<Code> anchored_whole_;
};

}  // namespace quantivo
