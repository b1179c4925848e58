#include "patterns/number_values.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "base/one_of.h"
#include "base/regex.h"
#include "base/unicode.h"
#include "parse/tree_queries.h"
#include "patterns/fraction_amounts.h"
#include "patterns/internal/number_values.h"

namespace quantivo {
namespace {

// Products keep the integer kind while every factor is an integer; an integer
// product beyond 64 bits goes on as a real rather than wrapping.
Number multiply(const Number& a, const Number& b) {
  if (a.is_integer() && b.is_integer()) {
    std::int64_t product;
    if (!__builtin_mul_overflow(a.as_integer(), b.as_integer(), &product))
      return Number::integer(product);
  }
  return Number::real(a.value() * b.value());
}

Number negate(const Number& number) {
  if (number.is_integer() && number.as_integer() != std::numeric_limits<std::int64_t>::min())
    return Number::integer(-number.as_integer());
  return Number::real(-number.value());
}

bool is_zero(const Number& number) { return number.value() == 0.0; }

// A number written in full but beyond the range of a double (400 digits, or a
// 1 after 400 zeros behind the comma) has no value: NaN, which the answer
// writes as null and which gives no level text, as an overflowing product does.
Number out_of_range() { return Number::real(std::numeric_limits<double>::quiet_NaN()); }

// Digits with at most one decimal point (*5.*, *.5*); nothing else.
std::optional<Number> read_real(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) return out_of_range();
  if (error != std::errc()) return std::nullopt;
  return Number::real(value);
}

// ASCII digits as an integer; a run too long for 64 bits is read as a real.
std::optional<Number> read_integer(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error == std::errc() && end == digits.data() + digits.size()) return Number::integer(value);
  if (error != std::errc::result_out_of_range) return std::nullopt;
  return read_real(digits);
}

std::string without(std::string_view text, char removed) {
  std::string result;
  for (char c : text)
    if (c != removed) result += c;
  return result;
}

std::string replaced(std::string text, char from, char to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// A text of digits, commas and full stops read by the separators it holds.
std::optional<Number> read_digits(const std::string& text) {
  auto commas = std::count(text.begin(), text.end(), ',');
  auto stops = std::count(text.begin(), text.end(), '.');
  if (commas > 1) return read_real(without(text, ','));
  if (stops > 1) return read_real(replaced(without(text, '.'), ',', '.'));
  if (commas == 0 && stops == 0) return read_integer(text);
  if (commas == 1 && stops == 1) {
    if (text.find(',') < text.find('.')) return read_real(without(text, ','));
    return read_real(replaced(without(text, '.'), ',', '.'));
  }
  // One separator: a decimal point, unless exactly three digits follow it,
  // which makes it a thousands separator (*1.000*, *2,500*).
  auto separator = text.find_first_of(",.");
  if (text.size() - separator - 1 == 3)
    return read_integer(text.substr(0, separator) + text.substr(separator + 1));
  return read_real(replaced(text, ',', '.'));
}

// A number Token's value; a fraction adds its whole part (*2 3/4*).
Number card_value(Token card) {
  if (auto mixed = mixed_number_value(card)) return Number::real(*mixed);
  return parse_number(card.text());
}

// The value of the number under a number noun, percent or point word. There
// a lone comma is the decimal comma also before three digits (*3,423
// Millionen*, *2,125 Prozent*): those words are German, and an English
// thousands separator does not stand before them.
Number counted_value(Token card) {
  static const Regex decimal_comma("^[0-9]+,[0-9]+$");
  if (decimal_comma.matches_whole(card.text())) {
    if (auto value = read_real(replaced(card.text(), ',', '.'))) return *value;
  }
  return card_value(card);
}

std::vector<Token> children_tagged(Token token, std::string_view tag) {
  std::vector<Token> found;
  for (Token child : token.children())
    if (has_tag(child, tag)) found.push_back(child);
  return found;
}

MaybeToken first_child_tagged(Token token, std::string_view tag) {
  for (Token child : token.children())
    if (has_tag(child, tag)) return child;
  return std::nullopt;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A cardinal after "Paragraph" or "§" names a legal provision, not a quantity.
bool is_section_number(Token token) {
  if (!has_tag(token, "CARD")) return false;
  const MaybeToken before = token.neighbour(-1);
  return before && is_one_of(before->text(), {"Paragraph", "§"});
}

// Numerals by decreasing length, equal lengths in table order: the longest
// numeral a "prozentig" word starts with is the one it means.
const std::vector<std::pair<std::string, Number>>& numerals_longest_first() {
  static const auto sorted = [] {
    auto entries = numeral_values().entries();
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return utf8_length(a.first) > utf8_length(b.first);
    });
    return entries;
  }();
  return sorted;
}

Number percent_value(Token token) {
  Number value = Number::real(0.01);
  for (Token card : children_tagged(token, "CARD")) {
    // *Prozent (5)*: a number in parentheses after the word is not its amount.
    if (between(token, card, "(")) continue;
    value = multiply(value, counted_value(card));
  }
  // *um einen halben Prozentpunkt*, *ein halbes Prozent*.
  for (Token adjective : children_tagged(token, "ADJA"))
    if (adjective < token && to_lower(adjective.text()).starts_with("halb"))
      value = multiply(value, Number::real(0.5));
  const std::string& text = token.text();
  if (text.find("prozentig") != std::string::npos) {
    for (const auto& [numeral, factor] : numerals_longest_first()) {
      if (starts_with(text, numeral)) {
        value = multiply(value, factor);
        break;
      }
    }
  }
  for (const auto& [fraction, factor] : common_fractions()) {
    if (starts_with(text, fraction)) {
      value = multiply(value, Number::real(factor));
      break;
    }
  }
  return value;
}

MaybeNumber punkt_value(Token token) {
  if (!is_numeric_punkt(token)) return std::nullopt;
  Number value = Number::integer(1);
  for (Token card : children_tagged(token, "CARD")) value = multiply(value, counted_value(card));
  // Below 100 the points are percentage points; from 100 on they are an index level.
  if (value.value() < 100) return Number::real(value.value() / 100.0);
  return value;
}

Number compound_value(Token token) {
  Number value = Number::integer(*compound_numbers().find(token.text()));
  for (Token card : children_tagged(token, "CARD")) value = multiply(value, counted_value(card));
  return value;
}

// The value a noun takes from its number: only from a number that precedes it,
// except for currency codes, which are written before or after the amount.
MaybeNumber attributed_value(Token token) {
  for (Token child : token.children()) {
    if (!is_number(child)) continue;
    if (child < token || is_currency(token)) return numeric_value(child);
    return std::nullopt;
  }
  return std::nullopt;
}

MaybeNumber own_value(Token token) {
  static const Regex digits("^[0-9,.]+$");
  static const Regex percent("[pP]rozent|%");
  const std::string& text = token.text();
  if (has_tag(token, "CARD") || digits.matches_whole(text)) return card_value(token);
  if (percent.search(text)) return percent_value(token);
  // Poll points are counted in "Zähler" as well (*legt um einen Zähler zu*).
  if (starts_with(text, "Punkt") || text == "Zähler" || text == "Zählern")
    return punkt_value(token);
  if (is_compound_number(token)) return compound_value(token);
  return attributed_value(token);
}

bool has_minus_before(Token token) {
  for (Token child : token.children())
    if (child < token && is_minus_sign(child)) return true;
  return false;
}

std::string shape(std::string_view text) {
  static const Regex digit_runs("[0-9]+");
  static const Regex capital_runs("[A-Z]+");
  static const Regex small_runs("[a-zäöü]+");
  std::string result = digit_runs.replace_all(text, "0");
  result = capital_runs.replace_all(result, "X");
  return small_runs.replace_all(result, "x");
}

}  // namespace

const WordTable<std::int64_t>& compound_numbers() {
  static const WordTable<std::int64_t> table({
      {"Mio", 1000000},
      {"Mio.", 1000000},
      {"Million", 1000000},
      {"Millionen", 1000000},
      {"Mrd", 1000000000},
      {"Mrd.", 1000000000},
      {"Milliarde", 1000000000},
      {"Milliarden", 1000000000},
      {"Bio", 1000000000000},
      {"Bio.", 1000000000000},
      {"Billion", 1000000000000},
      {"Billionen", 1000000000000},
  });
  return table;
}

const WordTable<Number>& numeral_values() {
  static const WordTable<Number> table = [] {
    auto i = [](std::int64_t v) { return Number::integer(v); };
    auto r = [](double v) { return Number::real(v); };
    return WordTable<Number>({
        {"Null", i(0)},
        {"null", i(0)},
        {"ein", i(1)},
        {"eins", i(1)},
        {"anderthalb", r(1.5)},
        {"eineinhalb", r(1.5)},
        {"zwei", i(2)},
        {"zweieinhalb", r(2.5)},
        {"drei", i(3)},
        {"dreieinhalb", r(3.5)},
        {"vier", i(4)},
        {"viereinhalb", r(4.5)},
        {"fünf", i(5)},
        {"fünfeinhalb", r(5.5)},
        {"sechs", i(6)},
        {"sechseinhalb", r(6.5)},
        {"sieben", i(7)},
        {"acht", i(8)},
        {"neun", i(9)},
        {"zehn", i(10)},
        {"elf", i(11)},
        {"zwölf", i(12)},
        {"dreizehn", i(13)},
        {"vierzehn", i(14)},
        {"fünfzehn", i(15)},
        {"sechzehn", i(16)},
        {"siebzehn", i(17)},
        {"achtzehn", i(18)},
        {"neunzehn", i(19)},
        {"zwanzig", i(20)},
        {"einundzwanzig", i(21)},
        {"zweiundzwanzig", i(22)},
        {"dreiundzwanzig", i(23)},
        {"vierundzwanzig", i(24)},
        {"fünfundzwanzig", i(25)},
        {"sechsundzwanzig", i(26)},
        {"siebenundzwanzig", i(27)},
        {"achtundzwanzig", i(28)},
        {"neunundzwanzig", i(29)},
        {"dreißig", i(30)},
        {"dreissig", i(30)},
        {"einunddreißig", i(31)},
        {"zweiunddreißig", i(32)},
        {"dreiunddreißig", i(33)},
        {"vierunddreißig", i(34)},
        {"fünfunddreißig", i(35)},
        {"sechsunddreißig", i(36)},
        {"siebenunddreißig", i(37)},
        {"achtunddreißig", i(38)},
        {"neununddreißig", i(39)},
        {"vierzig", i(40)},
        {"einundvierzig", i(41)},
        {"zweiundvierzig", i(42)},
        {"dreiundvierzig", i(43)},
        {"vierundvierzig", i(44)},
        {"fünfundvierzig", i(45)},
        {"sechsundvierzig", i(46)},
        {"siebenundvierzig", i(47)},
        {"achtundvierzig", i(48)},
        {"neunundvierzig", i(49)},
        {"fünfzig", i(50)},
        {"sechzig", i(60)},
        {"siebzig", i(70)},
        {"achtzig", i(80)},
        {"neunzig", i(90)},
        {"h.", i(100)},
        {"hundert", i(100)},
        {"einhundert", i(100)},
    });
  }();
  return table;
}

const std::vector<std::pair<double, std::string>>& numerals() {
  static const auto table = [] {
    std::vector<std::pair<double, std::string>> inverse;
    for (const auto& [numeral, value] : numeral_values()) {
      // A named copy: clang 14 cannot capture a structured binding.
      const double number = value.value();
      auto at = std::find_if(inverse.begin(), inverse.end(),
                             [number](const auto& entry) { return entry.first == number; });
      if (at == inverse.end())
        inverse.emplace_back(number, numeral);
      else
        at->second = numeral;
    }
    return inverse;
  }();
  return table;
}

std::optional<std::string> numeral_for(double value) {
  for (const auto& [number, numeral] : numerals())
    if (number == value) return numeral;
  return std::nullopt;
}

const WordTable<double>& common_fractions() {
  static const WordTable<double> table({
      {"Drittel", 1.0 / 3.0},
      {"Viertel", 0.25},
      {"Fünftel", 0.2},
      {"Zehntel", 0.1},
  });
  return table;
}

bool is_currency(Token token) { return token.text() == "EUR" || token.text() == "USD"; }

bool is_compound_number(Token token) { return compound_numbers().contains(token.text()); }

bool is_number(Token token) {
  return has_tag(token, "CARD") || is_compound_number(token) ||
         (has_tag(token, "ART") && starts_with(to_lower(token.text()), "ein"));
}

MaybeToken compound_number_token(const std::vector<int>& indices, const Sentence& sentence) {
  const Document& document = sentence.document();
  for (int index : indices) {
    Token token = document[static_cast<std::size_t>(index)];
    if (is_compound_number(token)) return token;
  }
  return std::nullopt;
}

Number parse_number(std::string_view text) {
  static const Regex range("^([0-9]+)[–-]([0-9]+)");
  static const Regex digits("^[0-9,.]+$");
  std::string lower = to_lower(text);
  if (const Number* value = numeral_values().find(lower)) return *value;
  if (auto fraction = fraction_value(lower)) return Number::real(*fraction);
  if (auto groups = range.find(lower)) {
    auto low = read_integer((*groups)[1]);
    auto high = read_integer((*groups)[2]);
    if (low && high) return Number::real((low->value() + high->value()) / 2);
  }
  if (digits.matches_whole(lower))
    if (auto value = read_digits(lower)) return *value;
  return Number::integer(1);
}

bool is_numeric_punkt(Token token) {
  if (first_child_tagged(token, "CARD")) return true;
  MaybeToken article = first_child_tagged(token, "ART");
  return article && starts_with(article->text(), "ein") && !first_child_tagged(token, "ADJA");
}

MaybeNumber find_denominator(Token token) {
  MaybeToken preposition;
  for (Token child : token.children()) {
    const std::string& text = child.text();
    if (text == "von" || text == "v." || text == "pro" || text == "aus") {
      preposition = child;
      break;
    }
  }
  if (!preposition) return std::nullopt;
  if (MaybeToken card = first_child_tagged(*preposition, "CARD")) return numeric_value(card);
  for (Token child : preposition->children()) {
    if (!starts_with(child.tag(), "NN")) continue;
    if (MaybeToken card = first_child_tagged(child, "CARD")) return numeric_value(card);
    return std::nullopt;
  }
  return std::nullopt;
}

bool is_minus_sign(Token token) {
  if (token.text() == "\u2212") return true;
  if (token.text() != "-") return false;
  const MaybeToken next = token.neighbour(1);
  return next && token.char_offset() + 1 == next->char_offset();
}

MaybeNumber numeric_value(const MaybeToken& token) {
  if (!token || is_section_number(*token)) return std::nullopt;
  MaybeNumber value = own_value(*token);
  if (!value || is_zero(*value)) return value;
  if (has_minus_before(*token)) value = negate(*value);
  MaybeNumber denominator = find_denominator(*token);
  if (denominator && !is_zero(*denominator))
    value = Number::real(value->value() / denominator->value());
  return value;
}

bool same_numeric_value(Token a, Token b) {
  MaybeNumber first = numeric_value(a);
  MaybeNumber second = numeric_value(b);
  if (!first || !second) return false;
  if (first->value() == second->value()) return true;
  if (is_zero(*second)) return false;
  double ratio = first->value() / second->value();
  return ratio > 0.99 && ratio < 1.01;
}

bool same_shape(Token a, Token b) { return shape(a.text()) == shape(b.text()); }

}  // namespace quantivo
