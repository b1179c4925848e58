#include "patterns/measure_and_captions.h"

#include <stdexcept>

namespace quantivo {

const std::vector<std::string>& measurement_nouns() { throw std::logic_error("not yet"); }
const std::vector<std::string>& percent_nouns() { throw std::logic_error("not yet"); }
const std::unordered_set<std::string>& individuals() { throw std::logic_error("not yet"); }
std::unordered_set<std::string> read_individuals(std::string_view) {
  throw std::logic_error("not yet");
}
void compute_measure(Expression&, const Document&) { throw std::logic_error("not yet"); }
std::string find_title(Token, Token) { throw std::logic_error("not yet"); }
MaybeToken find_topic(Token) { throw std::logic_error("not yet"); }
MaybeToken resolve_pronoun(Token) { throw std::logic_error("not yet"); }
std::vector<int> find_phrase(Token, Token, bool) { throw std::logic_error("not yet"); }
Captions find_captions(const Document&, const Expression&, Token) {
  throw std::logic_error("not yet");
}
MaybeToken find_adverbial(Token, const std::vector<Token>&) { throw std::logic_error("not yet"); }

}  // namespace quantivo
