#include "patterns/level_texts.h"

#include <stdexcept>

namespace quantivo {

void compute_level_texts(Expression&, const Document&) { throw std::logic_error("not yet"); }
void compute_changes_text(Expression&, const Document&) { throw std::logic_error("not yet"); }
MaybeToken head(const Span&, const Document&) { throw std::logic_error("not yet"); }
std::vector<int> find_path(Token, const Span&) { throw std::logic_error("not yet"); }
std::vector<int> find_number_attributes(const Document&, const std::vector<int>&) {
  throw std::logic_error("not yet");
}
std::string substring(const Document&, const std::vector<int>&) {
  throw std::logic_error("not yet");
}
std::string common_substring(const Document&, const std::vector<int>&, const std::vector<int>&) {
  throw std::logic_error("not yet");
}

}  // namespace quantivo
