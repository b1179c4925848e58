#include "patterns/polarity.h"

#include <stdexcept>

namespace quantivo {

std::optional<int> find_polarity(const MaybeToken&) { throw std::logic_error("not yet"); }
bool is_change_word(Token, const std::string&) { throw std::logic_error("not yet"); }
std::optional<int> adjective_polarity(Token) { throw std::logic_error("not yet"); }
std::pair<std::optional<int>, std::vector<int>> find_direction(Token) {
  throw std::logic_error("not yet");
}

}  // namespace quantivo
