#include "patterns/change_expression.h"

#include <stdexcept>

namespace quantivo {

MaybeToken find_change_expression(Token) { throw std::logic_error("not yet"); }
MaybeToken change_head(Token) { throw std::logic_error("not yet"); }
bool is_change_preposition(Token, Token) { throw std::logic_error("not yet"); }
bool find_heavy_genitive(Token) { throw std::logic_error("not yet"); }
MaybeToken find_predicate(Token) { throw std::logic_error("not yet"); }
MaybeToken find_im_plus(Token) { throw std::logic_error("not yet"); }

}  // namespace quantivo
