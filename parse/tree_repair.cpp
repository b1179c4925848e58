/*
 * Each function here throws std::logic_error as soon as it is called, so none returns a value or
 * changes a Token or Sentence.
 */
#include "parse/tree_repair.h"

#include <stdexcept>

namespace quantivo {

const std::vector<std::string>& left_number_heads() { throw std::logic_error("not yet"); }
const std::vector<std::string>& left_year_heads() { throw std::logic_error("not yet"); }
Sentence autocorrect_tree(Sentence) { throw std::logic_error("not yet"); }
bool maybe_redepend(Token, Token) { throw std::logic_error("not yet"); }
bool is_determined(Token) { throw std::logic_error("not yet"); }

}  // namespace quantivo
