#include "pipeline/correction_alignment.h"

#include <algorithm>
#include <string>

#include "base/unicode.h"

namespace quantivo {
namespace {

enum class Edit { keep, remove, insert };

// The shortest edit script from `a` to `b` (Myers' greedy search), or
// nullopt beyond `max_edits` edits.
std::optional<std::vector<Edit>> edit_script(std::u32string_view a, std::u32string_view b,
                                             std::size_t max_edits) {
  const long n = static_cast<long>(a.size());
  const long m = static_cast<long>(b.size());
  const long limit = std::min<long>(n + m, static_cast<long>(max_edits));
  // frontier[d][k + d]: the furthest x on diagonal k (x - y) after d edits.
  std::vector<std::vector<long>> frontier;
  std::vector<long> previous;
  for (long d = 0; d <= limit; ++d) {
    std::vector<long> current(static_cast<std::size_t>(2 * d + 1));
    auto before = [&](long k) { return previous[static_cast<std::size_t>(k + d - 1)]; };
    for (long k = -d; k <= d; k += 2) {
      long x = 0;
      if (d > 0)
        x = (k == -d || (k != d && before(k - 1) < before(k + 1))) ? before(k + 1)
                                                                   : before(k - 1) + 1;
      long y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
        ++x;
        ++y;
      }
      current[static_cast<std::size_t>(k + d)] = x;
      if (x >= n && y >= m) {
        frontier.push_back(std::move(current));
        // Walk back from the end, one edit and its run of kept characters at a time.
        std::vector<Edit> script;
        long at_x = n, at_y = m;
        for (long e = d; e > 0; --e) {
          const auto& last = frontier[static_cast<std::size_t>(e - 1)];
          auto prior = [&](long kk) { return last[static_cast<std::size_t>(kk + e - 1)]; };
          const long kk = at_x - at_y;
          const bool down = kk == -e || (kk != e && prior(kk - 1) < prior(kk + 1));
          const long from_x = down ? prior(kk + 1) : prior(kk - 1);
          const long from_y = from_x - (down ? kk + 1 : kk - 1);
          const long edge_x = down ? from_x : from_x + 1;
          for (; at_x > edge_x; --at_x, --at_y) script.push_back(Edit::keep);
          script.push_back(down ? Edit::insert : Edit::remove);
          at_x = from_x;
          at_y = from_y;
        }
        for (; at_x > 0; --at_x) script.push_back(Edit::keep);
        std::reverse(script.begin(), script.end());
        return script;
      }
    }
    frontier.push_back(current);
    previous = std::move(current);
  }
  return std::nullopt;
}

}  // namespace

CorrectionAlignment::CorrectionAlignment(std::string_view original, std::string_view corrected,
                                         std::size_t max_edits) {
  const std::u32string a = code_points(original);
  const std::u32string b = code_points(corrected);
  // Most sentences come back unchanged, and the rest change in a few places:
  // the common ends are kept without a search.
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
    ++suffix;
  const auto middle =
      edit_script(std::u32string_view(a).substr(prefix, a.size() - prefix - suffix),
                  std::u32string_view(b).substr(prefix, b.size() - prefix - suffix), max_edits);
  if (!middle) {
    aligned_ = false;
    return;
  }
  std::vector<Edit> script(prefix, Edit::keep);
  script.insert(script.end(), middle->begin(), middle->end());
  script.insert(script.end(), suffix, Edit::keep);

  starts_.reserve(b.size());
  ends_.reserve(b.size());
  std::size_t at = 0;  // in the original
  for (std::size_t k = 0; k < script.size();) {
    if (script[k] == Edit::keep) {
      starts_.push_back(at);
      ends_.push_back(++at);
      ++k;
      continue;
    }
    // A run of edits: every character put in stands for the whole run.
    const std::size_t run_start = at;
    std::size_t inserted = 0;
    for (; k < script.size() && script[k] != Edit::keep; ++k)
      script[k] == Edit::remove ? ++at : ++inserted;
    starts_.insert(starts_.end(), inserted, run_start);
    ends_.insert(ends_.end(), inserted, at);
  }
}

std::optional<TextRange> CorrectionAlignment::original(TextRange corrected) const {
  if (!aligned_ || corrected.start >= corrected.end || corrected.end > starts_.size())
    return std::nullopt;
  return TextRange{starts_[corrected.start], ends_[corrected.end - 1]};
}

}  // namespace quantivo
