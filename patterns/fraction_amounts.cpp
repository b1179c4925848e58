/*
 * Reads fractions written as *1/2*, *½* or *4½*, and reshapes the parse tree so that a number
 * spread over several tokens hangs together. attach_whole_part puts the 2 of *2 1/2* under the
 * 1/2; raise_fraction_numerator puts the *v.* and *H.* of *3,1 v. H.* under the 3,1. whole_part
 * and mixed_number_value leave the tree unchanged and seek the whole part only among the
 * fraction's children, so the attaching must come before them where the parser hung it elsewhere.
 */
#include "patterns/fraction_amounts.h"

#include <charconv>

#include "base/regex.h"
#include "patterns/percent_recognition.h"

namespace quantivo {
namespace {

std::optional<int> small_integer(std::string_view digits) {
  int value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The text must be used up to its end: *2,5* stops at the comma and gives nothing, as does an
  // empty text.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The whole part of a mixed number: digits alone (*2*, not *2,5* or *2.000*),
// a blank before the fraction, nothing else between them.
bool is_whole_part(Token token, Token fraction) {
  static const Regex digits("^[0-9]{1,3}$");
  return token.index() + 1 == fraction.index() && token.tag() == "CARD" &&
         digits.matches_whole(token.text()) && token.sentence() == fraction.sentence();
}

// *½*, *4½*: a vulgar fraction sign, perhaps glued to its whole part.
std::optional<double> vulgar_fraction_value(std::string_view text) {
  static constexpr std::pair<std::string_view, double> signs[] = {
      {"\u00bd", 0.5},       {"\u00bc", 0.25},      {"\u00be", 0.75},
      {"\u2153", 1.0 / 3.0}, {"\u2154", 2.0 / 3.0}, {"\u215b", 0.125}};
  for (const auto& [sign, value] : signs) {
    if (!text.ends_with(sign)) continue;
    const std::string_view whole = text.substr(0, text.size() - sign.size());
    if (whole.empty()) return value;
    if (whole.size() > 3) return std::nullopt;
    const std::optional<int> number = small_integer(whole);
    if (!number) return std::nullopt;
    // *4½* gives 4 + 0.5 = 4.5.
    return *number + value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<double> fraction_value(std::string_view text) {
  if (auto vulgar = vulgar_fraction_value(text)) return vulgar;
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= text.size())
    return std::nullopt;
  const auto numerator = small_integer(text.substr(0, slash));
  const auto denominator = small_integer(text.substr(slash + 1));
  // Only proper fractions pass: *3/4* gives 0.75, while *24/7* and *2022/23* are refused. A
  // denominator greater than a positive numerator cannot be zero.
  if (!numerator || !denominator || *numerator <= 0 || *denominator > 100 ||
      *numerator >= *denominator)
    return std::nullopt;
  return static_cast<double>(*numerator) / *denominator;
}

void attach_whole_part(MutableToken fraction) {
  if (!fraction_value(fraction.text())) return;
  const std::optional<Token> before = fraction.neighbour(-1);
  if (!before || !is_whole_part(*before, fraction) || before->head() == fraction) return;
  MutableToken whole = fraction.edit(*before);
  // The fraction must leave its place below the whole part before the whole part is hung under it,
  // or the two would form a cycle. A root is replaced by making the fraction its own head.
  if (whole.is_ancestor_of(fraction)) {
    // The fraction under its whole part: the fraction takes the whole part's place.
    fraction.set_head(whole.is_root() ? Token(fraction) : whole.head());
    fraction.set_dep(whole.dep());
  }
  whole.set_head(fraction);
  whole.set_dep("nk");
}

void raise_fraction_numerator(MutableToken numerator) {
  const Fraction fraction = detect_fraction(numerator);
  if (!fraction.numerator) return;
  // The tagger may take *v.* for a noun, which a number would then be hung under.
  if (fraction.preposition->tag() != "APPR") numerator.edit(*fraction.preposition).set_tag("APPR");
  // `top` becomes the higher of the two words that stand above the numerator; if neither does, the
  // heads stay as they are.
  MaybeToken top;
  for (const MaybeToken& part : {fraction.preposition, fraction.denominator})
    if (part->is_ancestor_of(numerator) && (!top || part->is_ancestor_of(*top))) top = part;
  if (!top) return;
  // The numerator takes over the head and label of `top` first, because the lines below overwrite
  // them.
  numerator.set_head(top->is_root() ? Token(numerator) : top->head());
  numerator.set_dep(top->dep());
  MutableToken preposition = numerator.edit(*fraction.preposition);
  preposition.set_head(numerator);
  preposition.set_dep("mnr");
  MutableToken denominator = numerator.edit(*fraction.denominator);
  denominator.set_head(preposition);
  denominator.set_dep("nk");
}

std::optional<Token> whole_part(Token fraction) {
  if (!fraction_value(fraction.text())) return std::nullopt;
  for (Token child : fraction.children())
    if (is_whole_part(child, fraction)) return child;
  return std::nullopt;
}

std::optional<double> mixed_number_value(Token fraction) {
  const std::optional<double> part = fraction_value(fraction.text());
  if (!part) return std::nullopt;
  const std::optional<Token> whole = whole_part(fraction);
  // *2 1/2* gives 0.5 + 2 = 2.5. The whole part has passed the test for one to three digits, so
  // small_integer has a value here.
  return whole ? *part + *small_integer(whole->text()) : *part;
}

}  // namespace quantivo
