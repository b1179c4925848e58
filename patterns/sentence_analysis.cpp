#include "patterns/sentence_analysis.h"

#include <stdexcept>

namespace quantivo {

const std::map<std::string, bool>& flags() {
  static const std::map<std::string, bool> switches = {{"allow-double-percent", false}};
  return switches;
}

// Provisional while the level-matching rules are being written: no records.
std::vector<Expression> analyze_doc(Document& document, const std::optional<std::string>& sentence) {
  (void)document;
  (void)sentence;
  return {};
}

}  // namespace quantivo
