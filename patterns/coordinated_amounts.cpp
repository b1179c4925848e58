/*
 * Lets a leftover percent word share a change by climbing two heads in the parse tree, over a
 * conjunction, to a percent word that already has one. Each new pair goes into `pairs` at once, so
 * a later word can build on it: once *6 Prozent* is joined to *5 Prozent*, an *oder 7 Prozent*
 * hanging under the 6 finds its change too.
 */
#include "patterns/coordinated_amounts.h"

#include <algorithm>
#include <optional>

#include "base/one_of.h"

namespace quantivo {
namespace {

std::optional<PercentPair> coordinated_pair(Token percent, const std::vector<PercentPair>& pairs) {
  if (percent.dep() != "cj" || percent.is_root()) return std::nullopt;
  const Token conjunction = percent.head();
  if (conjunction.tag() != "KON" || conjunction.is_root() ||
      !is_one_of(conjunction.text(), {"und", "oder", "sowie", "bzw.", "beziehungsweise"}))
    return std::nullopt;
  const Token first = conjunction.head();
  const auto pair = std::find_if(pairs.begin(), pairs.end(),
                                 [&first](const PercentPair& p) { return p.first == first; });
  if (pair == pairs.end()) return std::nullopt;
  return PercentPair(percent, pair->second);
}

}  // namespace

void add_coordinated_amounts(std::vector<PercentPair>& pairs, const std::vector<Token>& unpaired) {
  for (Token token : unpaired) {
    const bool paired = std::any_of(pairs.begin(), pairs.end(),
                                    [token](const PercentPair& p) { return p.first == token; });
    if (paired) continue;
    const std::optional<PercentPair> pair = coordinated_pair(token, pairs);
    if (!pair) continue;
    // With no later percent word in the list, `later` is the end and the pair is appended.
    const auto later = std::find_if(pairs.begin(), pairs.end(),
                                    [token](const PercentPair& p) { return p.first > token; });
    pairs.insert(later, *pair);
  }
}

}  // namespace quantivo
