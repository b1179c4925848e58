/*
 * Repairs the tree around a plus or minus sign written before a percent amount. Both functions
 * look only at neighbouring words and leave the tree alone unless the sign, number and percent
 * word stand in that order. One starts from the number and the other from the sign, so a caller
 * can offer them each Token in turn.
 */
#include "patterns/signed_amounts.h"

#include <string>

#include "base/regex.h"
#include "parse/tree_queries.h"

namespace quantivo {
namespace {

bool is_sign(const std::string& text) { return text == "+" || text == "-" || text == "\u2212"; }

bool is_percent_word(const std::string& text) {
  static const Regex percent("^(%|Prozent|Prozentpunkte?n?)$");
  return percent.matches_whole(text);
}

}  // namespace

void detach_number_from_sign(MutableToken number) {
  if (number.tag() != "CARD" || number.dep() != "cj" || number.is_root()) return;
  const Token sign = number.head();
  const std::optional<Token> next = number.neighbour(1);
  if (sign.index() != number.index() - 1 || !is_sign(sign.text()) || !next ||
      !is_percent_word(next->text()))
    return;
  // Without a head above the sign, the number becomes its own head, which is how the tree marks a
  // root.
  number.set_head(sign.is_root() ? Token(number) : sign.head());
  number.set_dep("nk");
}

void attach_sign_to_amount(MutableToken sign) {
  if (!is_sign(sign.text())) return;
  const std::optional<Token> number = sign.neighbour(1);
  std::optional<MutableToken> percent = sign.neighbour(2);
  if (!has_tag(number, "CARD") || !percent || !is_percent_word(percent->text()) ||
      percent->sentence() != sign.sentence())
    return;
  // The tag is corrected even when the sign does not govern the percent word; only the moves below
  // need that.
  if (sign.tag().starts_with("V")) sign.set_tag("ADV");
  if (!sign.is_ancestor_of(*percent)) return;
  // The percent word must leave the sign's subtree first: hanging the sign beside or under it any
  // earlier could close a cycle, and the sign's old head and dep are still needed here.
  percent->set_head(sign.is_root() ? Token(*percent) : sign.head());
  percent->set_dep(sign.dep());
  // Beside the percent word, not under it: the sign gives the direction, and
  // the amount keeps its magnitude, as with a sign the parser placed so.
  sign.set_head(percent->is_root() ? Token(*percent) : percent->head());
  sign.set_dep("mo");
}

}  // namespace quantivo
