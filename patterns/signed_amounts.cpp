#include "patterns/signed_amounts.h"

#include <string>

#include "base/regex.h"

namespace quantivo {
namespace {

bool is_sign(const std::string& text) { return text == "+" || text == "-" || text == "\u2212"; }

bool is_percent_word(const std::string& text) {
  static const Regex percent("^(%|Prozent|Prozentpunkte?n?)$");
  return percent.matches_whole(text);
}

}  // namespace

void detach_number_from_sign(MutableToken number) {
  const Sentence sentence = number.sentence();
  if (number.tag() != "CARD" || number.dep() != "cj" || number.is_root() ||
      number.index() - 1 < sentence.first_index() || number.index() + 1 >= sentence.end_index())
    return;
  const Token sign = number.head();
  const Token next(number.document(), number.index() + 1);
  if (sign.index() != number.index() - 1 || !is_sign(sign.text()) || !is_percent_word(next.text()))
    return;
  number.set_head(sign.is_root() ? Token(number) : sign.head());
  number.set_dep("nk");
}

}  // namespace quantivo
