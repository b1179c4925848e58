/*
 * Wraps PCRE2 for UTF-8 text. Each Regex compiles its pattern twice, as given and tied to the end
 * of the text, and all matching goes through run. A match writes its offsets into data kept beside
 * the compiled code, so they must be read before the next match on the same object, and one object
 * must not match on two threads at once.
 */
#include "text/regex.h"

// Has to come before the header, which uses it to choose the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace quantivo {

struct Regex::Code {
  pcre2_code* code = nullptr;
  pcre2_match_data* data = nullptr;
  ~Code() {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
};

static std::unique_ptr<Regex::Code> compile_pattern(const std::string& pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  auto code = std::make_unique<Regex::Code>();
  // With these options \d, \b and the like follow Unicode properties, not just ASCII.
  code->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                             PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
  if (!code->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::invalid_argument("bad regular expression '" + pattern +
                                "': " + reinterpret_cast<const char*>(message));
  }
  // The result can be ignored: without JIT code, pcre2_match interprets the pattern.
  pcre2_jit_compile(code->code, PCRE2_JIT_COMPLETE);
  code->data = pcre2_match_data_create_from_pattern(code->code, nullptr);
  return code;
}

// The group makes \z apply to every alternative; without it, "a|b" would be tied to the end only
// for "b". Both compilations read pattern_, so it has to be declared before them.
Regex::Regex(std::string_view pattern)
    : pattern_(pattern),
      code_(compile_pattern(pattern_)),
      anchored_whole_(compile_pattern("(?:" + pattern_ + ")\\z")) {}

// Defaulted here because destroying a Code needs its complete type.
Regex::Regex(Regex&&) noexcept = default;
Regex::~Regex() = default;

namespace {

// Runs one match; returns the number of groups captured, or <= 0 for none.
int run(const Regex::Code& code, std::string_view text, std::size_t start, std::uint32_t options) {
  int rc = pcre2_match(code.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                       options, code.data, nullptr);
  // No match is -1; real errors, such as text that is not valid UTF-8, lie below it and throw.
  if (rc < PCRE2_ERROR_NOMATCH) throw std::runtime_error("regular expression match failed");
  return rc;
}

}  // namespace

// Anchored at the start only, so the match may end before the text does.
bool Regex::matches(std::string_view text) const {
  return run(*code_, text, 0, PCRE2_ANCHORED) > 0;
}

bool Regex::matches_whole(std::string_view text) const {
  return run(*anchored_whole_, text, 0, PCRE2_ANCHORED) > 0;
}

bool Regex::search(std::string_view text) const { return run(*code_, text, 0, 0) > 0; }

std::optional<std::vector<std::string>> Regex::find(std::string_view text) const {
  int rc = run(*code_, text, 0, 0);
  if (rc <= 0) return std::nullopt;
  // The return code stops at the last group that took part, so the count comes from the pattern.
  // "(a)|(b)" on "a" gives "a", "a" and an empty string.
  std::uint32_t groups = pcre2_get_ovector_count(code_->data);
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(code_->data);
  std::vector<std::string> result;
  for (std::uint32_t g = 0; g < groups; ++g) {
    if (ov[2 * g] == PCRE2_UNSET) {
      result.emplace_back();
    } else {
      result.emplace_back(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
    }
  }
  return result;
}

std::string Regex::replace_all(std::string_view text, std::string_view replacement) const {
  std::string out;
  std::size_t pos = 0;
  std::size_t copied = 0;
  while (pos <= text.size()) {
    // The whole text is passed with an offset, not a shortened view, so that lookbehinds and \b
    // still see what precedes pos.
    if (run(*code_, text, pos, 0) <= 0) break;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(code_->data);
    std::size_t begin = ov[0], end = ov[1];
    out.append(text.substr(copied, begin - copied));
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      char c = replacement[i];
      if (c == '\\' && i + 1 < replacement.size() && replacement[i + 1] >= '0' &&
          replacement[i + 1] <= '9') {
        // A reference is one digit long: "\12" means group 1 followed by "2". A group that took no
        // part adds nothing.
        std::uint32_t g = static_cast<std::uint32_t>(replacement[++i] - '0');
        if (g < pcre2_get_ovector_count(code_->data) && ov[2 * g] != PCRE2_UNSET)
          out.append(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
      } else {
        out.push_back(c);
      }
    }
    copied = end;
    // Without a step forward an empty match would repeat for ever. Replacing "x*" by "-" in "ab"
    // gives "-a-b-".
    if (end == begin) {
      // An empty match: step over one whole UTF-8 character.
      if (end >= text.size()) break;
      std::size_t next = end + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
      out.append(text.substr(end, next - end));
      copied = pos = next;
    } else {
      pos = end;
    }
  }
  if (copied < text.size()) out.append(text.substr(copied));
  return out;
}

}  // namespace quantivo
