/*
 * Rewrites the number inside an example phrase so that a new value appears in the same notation.
 * `format_like` drives the work: it takes the number text, digits before spelled numerals, and
 * divides values by the factor from `scale_of`. A number in digits then passes through
 * `format_decimal_like`, which derives a `NumberStyle` and hands it to `format_number`, while a
 * spelled one goes to `spell_number`. The example's own value only serves to tell grouping
 * separators from decimal ones. The numeral list and regexes are function statics, built on first
 * use and only read afterwards.
 */
#include "patterns/number_formatting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "base/regex.h"
#include "base/unicode.h"
#include "patterns/internal/number_formatting.h"
#include "patterns/number_values.h"

namespace quantivo {
namespace {

// Numerals by decreasing length; of equal lengths the later table entry first.
const std::vector<std::string>& numerals_for_search() {
  // The order matters to `find_spelled_number`, which stops at the first hit: "zweieinhalb" also
  // contains "zwei" and "ein", so the longer numeral has to be tried first.
  static const auto sorted = [] {
    std::vector<std::string> keys;
    for (const auto& entry : numeral_values()) keys.push_back(entry.first);
    std::reverse(keys.begin(), keys.end());
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      return utf8_length(a) > utf8_length(b);
    });
    return keys;
  }();
  return sorted;
}

// Expects bare digits without a sign. A separator goes in wherever the count of digits still to
// come is a multiple of three: 1234567 breaks at i = 1 (six left) and i = 4 (three left). An empty
// separator leaves the digits ungrouped.
std::string group_thousands(std::string_view digits, std::string_view thousands) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += thousands;
    grouped += digits[i];
  }
  return grouped;
}

// The integer a template reads as once its grouping separators are removed
// (*1,000* -> 1000), as a double for comparison with a value; absent when the
// rest is not a plain integer.
std::optional<double> integer_without(std::string_view text, char separator) {
  std::string rest;
  for (char c : text)
    if (c != separator) rest += c;
  bool negative = !rest.empty() && rest[0] == '-';
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) rest.erase(0, 1);
  if (rest.empty() ||
      !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  double value = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), value);
  return negative ? -value : value;
}

// Tells grouping from decimals: *3,200* without its comma is 3200, which matches a value of 3200
// but not one of 3.2, whose whole part is 3.
bool whole_part_is(double template_value, std::optional<double> integer) {
  return integer && std::trunc(template_value) == *integer;
}

// `position` must be that of a separator found in the text, as the count starts one past it.
std::size_t characters_after(std::string_view text, std::size_t position) {
  return utf8_length(text.substr(position + 1));
}

struct NumberStyle {
  std::string thousands;
  std::string decimal;
  int precision;
};

// Expects at least one comma and no point.
NumberStyle comma_style(std::string_view text, double template_value) {
  if (std::count(text.begin(), text.end(), ',') >= 2) return {",", ".", 0};
  if (whole_part_is(template_value, integer_without(text, ','))) return {",", ".", 0};
  // From 1000 on, a number such as *1234,5* shows that its writer does not group. A smaller one
  // cannot show it, so grouping is assumed: *950,5* with the new value 1200.5 gives *1.200,5*.
  return {template_value >= 1000 ? "" : ".", ",",
          static_cast<int>(characters_after(text, text.find(',')))};
}

NumberStyle point_style(std::string_view text, double template_value) {
  if (std::count(text.begin(), text.end(), '.') >= 2) return {".", ",", 0};
  auto point = text.find('.');
  auto last_comma = text.rfind(',');
  if (last_comma != std::string_view::npos) {
    // One point and commas: the separator written last is the decimal one and
    // the other groups thousands (*1.234,5*, *1,234.5*).
    if (point > last_comma) return {",", ".", static_cast<int>(characters_after(text, point))};
    return {".", ",", static_cast<int>(characters_after(text, last_comma))};
  }
  if (whole_part_is(template_value, integer_without(text, '.'))) return {".", ",", 0};
  return {template_value >= 1000 ? "" : ",", ".", static_cast<int>(characters_after(text, point))};
}

// The factor the example's phrase scales its number by.
double scale_of(std::string_view example) {
  // The tests run in order of precedence: a number noun wins over a percent word, and that over a
  // denominator.
  static const Regex percent("%|Prozent");
  static const Regex denominator("\\b(von|aus|pro)( je)? ([0-9,.]+)");
  if (auto factor = find_compound_number(example)) return static_cast<double>(*factor);
  if (percent.search(example)) return 0.01;
  if (auto groups = denominator.find(example)) {
    // A denominator of 0 cannot scale anything; the number is then taken as written.
    double divisor = parse_number((*groups)[3]).value();
    if (divisor != 0) return 1 / divisor;
  }
  return 1;
}

// Replaces every occurrence and never rescans inserted text. `old_text` must not be empty, or the
// search would stay at one position forever.
std::string replace_literally(std::string_view text, std::string_view old_text,
                              std::string_view new_text) {
  std::string result;
  std::size_t from = 0;
  for (auto at = text.find(old_text); at != std::string_view::npos;
       at = text.find(old_text, from)) {
    result.append(text.substr(from, at - from));
    result.append(new_text);
    from = at + old_text.size();
  }
  result.append(text.substr(from));
  return result;
}

bool has_ascii_digit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string plain_text(const Number& value) { return to_string(value); }

std::optional<std::string> find_decimal_number(std::string_view phrase) {
  // A separator counts only with a digit after it, so the full stop in *um 5.* stays outside the
  // match.
  static const Regex number("[-+]?[0-9]+([,.]+[0-9]+)*");
  auto groups = number.find(phrase);
  if (!groups) return std::nullopt;
  return (*groups)[0];
}

std::optional<std::string> find_spelled_number(std::string_view phrase) {
  for (const std::string& numeral : numerals_for_search())
    if (phrase.find(numeral) != std::string_view::npos) return numeral;
  return std::nullopt;
}

std::optional<std::int64_t> find_compound_number(std::string_view phrase) {
  // The keys are used as patterns: the full stop of "Mio." stands for any character.
  static const auto patterns = [] {
    std::vector<std::pair<Regex, std::int64_t>> built;
    // The word boundaries keep "Bio" from matching inside a word like "Biologie".
    for (const auto& [key, factor] : compound_numbers())
      built.emplace_back(Regex("\\b" + key + "\\b"), factor);
    return built;
  }();
  for (const auto& [pattern, factor] : patterns)
    if (pattern.search(phrase)) return factor;
  return std::nullopt;
}

// The lookup needs an exact match: 4.0 gives "vier", while 2.7 is not in the table and falls back
// to plain text.
std::string spell_number(const Number& value) {
  if (auto numeral = numeral_for(value.value())) return *numeral;
  return plain_text(value);
}

std::string format_number(double value, std::string_view thousands, std::string_view decimal,
                          int precision) {
  if (!std::isfinite(value)) return plain_text(Number::real(value));
  precision = std::max(precision, 0);
  // Fixed notation from to_chars is correctly rounded from the exact binary
  // value, an exact tie going to the even digit.
  std::vector<char> buffer(static_cast<std::size_t>(330 + precision));
  // A finite double has at most 309 digits before the point, so with sign, point and decimals it
  // fits the buffer and `error` needs no check.
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, precision);
  std::string_view fixed(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  std::string result;
  // The sign is taken off before grouping, since it would count as a digit and turn -123 into
  // *-.123*.
  if (!fixed.empty() && fixed[0] == '-') {
    result = "-";
    fixed.remove_prefix(1);
  }
  auto point = fixed.find('.');
  result += group_thousands(fixed.substr(0, point), thousands);
  if (point != std::string_view::npos) {
    result += decimal;
    result += fixed.substr(point + 1);
  }
  return result;
}

std::string format_decimal_like(std::string_view template_string, double template_value,
                                double new_value) {
  bool comma = template_string.find(',') != std::string_view::npos;
  bool point = template_string.find('.') != std::string_view::npos;
  if (!comma && !point) {
    double nearest = std::nearbyint(new_value);  // the default rounding: ties to even
    // Rounding -0.3 yields negative zero, which would print as *-0*; the comparison replaces it
    // with plain zero.
    return format_number(nearest == 0 ? 0.0 : nearest, "", "", 0);
  }
  // The point is tested first because `point_style` also handles texts with both separators, which
  // `comma_style` does not.
  NumberStyle style = point ? point_style(template_string, template_value)
                            : comma_style(template_string, template_value);
  return format_number(new_value, style.thousands, style.decimal, style.precision);
}

std::string format_like(std::string_view example, const MaybeNumber& example_value,
                        const MaybeNumber& value) {
  // An overflowing value has no text a reader could use ("Infinity Billionen").
  if (!value || !std::isfinite(value->value())) return "";
  std::optional<std::string> number_text = find_decimal_number(example);
  if (!number_text) number_text = find_spelled_number(example);
  if (!number_text) return plain_text(*value);
  double factor = scale_of(example);
  // Brings the value to the scale of the written number: for *2,5 Prozent* and 0.0312 the factor
  // 0.01 gives 3.12, written with one decimal as *3,1 Prozent*.
  double new_value = value->value() / factor;
  std::string new_text;
  if (has_ascii_digit(*number_text)) {
    // Without the example's value, its number is taken as written.
    std::string_view digits = *number_text;
    // The digit pattern in `parse_number` accepts no sign.
    if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
    // The example's value is the full quantity and must be divided, whereas parsed digits are
    // already in the phrase's scale: *3,2 Millionen* gives 3.2 either way.
    double old_value =
        example_value ? example_value->value() / factor : parse_number(digits).value();
    new_text = format_decimal_like(*number_text, old_value, new_value);
  } else {
    new_text = spell_number(Number::real(new_value));
  }
  return replace_literally(example, *number_text, new_text);
}

}  // namespace quantivo
