#include "base/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace quantivo {

// The pattern compiled twice: as written, and anchored at the start. PCRE2's
// JIT does not serve matches anchored only at match time, so an anchored
// match gets a pattern anchored when compiled.
struct Regex::Code {
  pcre2_code* code = nullptr;
  pcre2_code* anchored = nullptr;
  std::uint32_t pairs = 0;  // offset pairs of a match: the whole match and every group
  ~Code() {
    pcre2_code_free(anchored);
    pcre2_code_free(code);
  }
};

static pcre2_code* compile_with(const std::string& pattern, std::uint32_t options) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_UTF | PCRE2_UCP | options, &error, &offset, nullptr);
  if (!code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    throw std::invalid_argument("bad regular expression '" + pattern +
                                "': " + reinterpret_cast<const char*>(message));
  }
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return code;
}

static std::unique_ptr<Regex::Code> compile_pattern(const std::string& pattern) {
  auto code = std::make_unique<Regex::Code>();
  code->code = compile_with(pattern, 0);
  code->anchored = compile_with(pattern, PCRE2_ANCHORED);
  std::uint32_t groups = 0;
  pcre2_pattern_info(code->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  code->pairs = groups + 1;
  return code;
}

Regex::Regex(std::string_view pattern)
    : pattern_(pattern),
      code_(compile_pattern(pattern_)),
      anchored_whole_(compile_pattern("(?:" + pattern_ + ")\\z")) {}

Regex::Regex(Regex&&) noexcept = default;
Regex::~Regex() = default;

namespace {

// The match block of this thread, large enough for `pairs`: each thread
// matches into its own, so one Regex serves several threads at once.
pcre2_match_data* match_data(std::uint32_t pairs) {
  struct Block {
    pcre2_match_data* data = nullptr;
    std::uint32_t pairs = 0;
    ~Block() { pcre2_match_data_free(data); }
  };
  thread_local Block block;
  if (block.pairs < pairs) {
    pcre2_match_data_free(block.data);
    block.data = pcre2_match_data_create(pairs, nullptr);
    block.pairs = pairs;
  }
  return block.data;
}

// Runs one match; returns the number of groups captured, or <= 0 for none.
// The offsets are in match_data(code.pairs) until the thread's next match.
int run(const Regex::Code& code, bool anchored, std::string_view text, std::size_t start,
        std::uint32_t options) {
  int rc =
      pcre2_match(anchored ? code.anchored : code.code, reinterpret_cast<PCRE2_SPTR>(text.data()),
                  text.size(), start, options, match_data(code.pairs), nullptr);
  if (rc < PCRE2_ERROR_NOMATCH) throw std::runtime_error("regular expression match failed");
  return rc;
}

}  // namespace

bool Regex::matches(std::string_view text) const { return run(*code_, true, text, 0, 0) > 0; }

bool Regex::matches_whole(std::string_view text) const {
  return run(*anchored_whole_, true, text, 0, 0) > 0;
}

bool Regex::search(std::string_view text) const { return run(*code_, false, text, 0, 0) > 0; }

std::optional<std::vector<std::string>> Regex::find(std::string_view text) const {
  int rc = run(*code_, false, text, 0, 0);
  if (rc <= 0) return std::nullopt;
  const std::uint32_t groups = code_->pairs;
  PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match_data(groups));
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
    // The subject's UTF-8 was checked by the first match; later ones skip it,
    // which keeps replacing over long texts linear.
    if (run(*code_, false, text, pos, pos == 0 ? 0 : PCRE2_NO_UTF_CHECK) <= 0) break;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match_data(code_->pairs));
    std::size_t begin = ov[0], end = ov[1];
    out.append(text.substr(copied, begin - copied));
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      char c = replacement[i];
      if (c == '\\' && i + 1 < replacement.size() && replacement[i + 1] >= '0' &&
          replacement[i + 1] <= '9') {
        std::uint32_t g = static_cast<std::uint32_t>(replacement[++i] - '0');
        if (g < code_->pairs && ov[2 * g] != PCRE2_UNSET)
          out.append(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
      } else {
        out.push_back(c);
      }
    }
    copied = end;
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
