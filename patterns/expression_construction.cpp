#include "patterns/expression_construction.h"

#include <stdexcept>

namespace quantivo {

std::vector<int> level_nodes(const MaybeToken&) { throw std::logic_error("not yet"); }

Expression hit(int, const std::string&, Token, Token, const MaybeToken&, const MaybeToken&) {
  throw std::logic_error("not yet");
}

}  // namespace quantivo
