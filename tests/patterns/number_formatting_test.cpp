/*
 * Checks how numbers are found in German phrases and how a new value is written in the style of an
 * example phrase. The finders return an optional, so a phrase without a match gives nullopt, while
 * the writers return text that is compared character by character. Number carries an integer or a
 * real, and that kind shows in plain text as "3" or "2.0". The tests go from these single steps to
 * format_like, whose results combine number style, numerals, units and denominators. Cases sit in
 * tables run with EXPECT_EQ, so a failing row does not stop the later ones.
 */
#include "patterns/number_formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "patterns/internal/number_formatting.h"

namespace quantivo {
namespace {

// A real keeps a decimal part even when it is whole, which sets 2.0 apart from the integer 2.
// Digits are the fewest that read back as the same double, hence the long text for 0.1 + 0.2. The
// exponent form starts between 0.0001 and 0.00001 at the small end and at 1e16 at the large end.
TEST(PlainText, WritesIntegersAndShortestReals) {
  struct Case {
    Number value;
    const char* text;
  };
  const Case cases[] = {
      {Number::integer(3), "3"},        {Number::integer(-3), "-3"},
      {Number::real(2.0), "2.0"},       {Number::real(123.0), "123.0"},
      {Number::real(-0.5), "-0.5"},     {Number::real(0.1 + 0.2), "0.30000000000000004"},
      {Number::real(0.0001), "0.0001"}, {Number::real(0.00001), "1e-05"},
      {Number::real(1e16), "1e+16"},    {Number::real(9999999999999998.0), "9999999999999998.0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(plain_text(value), text);
}

// The result is the text as written, not a parsed value. A sign belongs to it when it precedes the
// digits, but the hyphen in "5-10" ends the number. A trailing full stop is dropped ("3." gives
// "3"), while separators between digits stay, even doubled ones as in "1..5".
TEST(FindDecimalNumber, TakesTheFirstNumberWithItsSeparators) {
  struct Case {
    const char* phrase;
    std::optional<std::string> number;
  };
  const Case cases[] = {
      {"12,345.75 US-Dollar", "12,345.75"},
      {"+5,5 %", "+5,5"},
      {"ca. 3.", "3"},
      {"5-10 Prozent", "5"},
      {"um -3 Grad", "-3"},
      {"Seite 1..5", "1..5"},
      {"von 3,2 auf 4", "3,2"},
      {"drei Millionen Euro", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [phrase, number] : cases)
    EXPECT_EQ(find_decimal_number(phrase), number) << phrase;
}

// Length decides first, so "zweiundzwanzig" beats the "zwei" and "zwanzig" inside it. Matches need
// not be whole words: "kleiner" also contains "ein".
TEST(FindSpelledNumber, PrefersLongerNumeralsThenLaterOnes) {
  struct Case {
    const char* phrase;
    std::optional<std::string> numeral;
  };
  const Case cases[] = {
      {"zweiundzwanzig Euro", "zweiundzwanzig"},
      {"null Fälle", "null"},
      {"ein kleiner Rest", "ein"},
      {"ein Team mit elf Leuten", "elf"},  // equal length: the later numeral
      {"Null und null", "null"},
      {"vier oder acht", "acht"},
      {"fünf oder acht", "acht"},  // length in characters, not bytes
      {"dreieinhalb Tage", "dreieinhalb"},
      {"Zwei Tage", std::nullopt},  // case-sensitive
      {"3,2 Millionen", std::nullopt},
  };
  for (const auto& [phrase, numeral] : cases)
    EXPECT_EQ(find_spelled_number(phrase), numeral) << phrase;
}

// The factor comes back without the number before it: "3,2 Mio. Euro" gives 1000000, not 3200000.
// An entry has to match a whole word, which rules out "Millionenstadt".
TEST(FindCompoundNumber, TakesTheFirstTableEntryFoundAsAWord) {
  struct Case {
    const char* phrase;
    std::optional<std::int64_t> factor;
  };
  const Case cases[] = {
      {"3,2 Mio. Euro", 1000000},
      {"Millionen", 1000000},
      {"Millionenstadt", std::nullopt},
      {"3 Mrd. statt 2 Mio.", 1000000},  // table order, not phrase order
      {"1,5 Milliarden Dollar", 1000000000},
      {"eine Billion", 1000000000000},
      {"Bios", 1000000000000},  // the full stop of "Bio." stands for any character
      {"Biologie", std::nullopt},
      {"3,2 Euro", std::nullopt},
  };
  for (const auto& [phrase, factor] : cases)
    EXPECT_EQ(find_compound_number(phrase), factor) << phrase;
}

// The lookup goes by value and ignores the kind, so integer 3 and real 3.0 both give "drei". The
// kind matters again in the fallback, where 51 and 51.0 differ.
TEST(SpellNumber, UsesTheNumeralOfTheValueElseItsPlainText) {
  struct Case {
    Number value;
    const char* text;
  };
  const Case cases[] = {
      {Number::integer(1), "eins"},      {Number::real(1.5), "eineinhalb"},
      {Number::integer(3), "drei"},      {Number::real(3.0), "drei"},
      {Number::integer(30), "dreissig"}, {Number::integer(100), "einhundert"},
      {Number::integer(0), "null"},      {Number::real(2.4), "2.4"},
      {Number::integer(51), "51"},       {Number::real(51.0), "51.0"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(spell_number(value), text);
}

// An empty thousands string turns grouping off, and precision 0 leaves out the decimal separator.
// A negative value that rounds to zero keeps its sign: -0.04 with one decimal is "-0,0".
TEST(FormatNumber, RoundsTheExactValueTiesToEven) {
  struct Case {
    double value;
    const char* thousands;
    const char* decimal;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      {0.5, "", "", 0, "0"},
      {1.5, "", "", 0, "2"},
      {2.5, "", "", 0, "2"},
      {3.5, ".", ",", 0, "4"},
      {0.125, "", ".", 2, "0.12"},  // an exact tie
      {0.375, "", ".", 2, "0.38"},
      {2.675, "", ".", 2, "2.67"},  // the double lies below 2.675
      {-0.04, ".", ",", 1, "-0,0"},
      {-1234.5, ".", ",", 0, "-1.234"},
      {999.5, ".", ",", 0, "1.000"},  // grouping after rounding
      {1234567.891, ".", ",", 2, "1.234.567,89"},
      {1234567.891, "", ",", 1, "1234567,9"},
      {123, ",", ".", 0, "123"},
      {123456, ",", ".", 3, "123,456.000"},
      {1e21, ",", ".", 0, "1,000,000,000,000,000,000,000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_number(c.value, c.thousands, c.decimal, c.precision), c.text) << c.value;
}

// The template's text alone can be ambiguous, so its value settles the reading: "1,000" with 1000
// has a thousands comma, "0,125" with 0.125 a decimal comma and three decimals. A template below
// 1000 cannot show whether it would group, so grouping is added: "5,5" turns 12345.67 into
// "12.345,7". "2345,5" shows that it does not group, and 3456.78 becomes "3456,8".
TEST(FormatDecimalLike, LearnsSeparatorsAndDecimalsFromTheTemplate) {
  struct Case {
    const char* template_string;
    double template_value;
    double new_value;
    const char* text;
  };
  const Case cases[] = {
      // No separator: the nearest integer, ties to even.
      {"500", 500, 487.5, "488"},
      {"500", 500, 486.5, "486"},
      {"500", 500, -2.5, "-2"},
      {"500", 500, -0.3, "0"},
      // A decimal comma; grouping with "." only below 1000.
      {"5,5", 5.5, 12345.67, "12.345,7"},
      {"2345,5", 2345.5, 3456.78, "3456,8"},
      {"+5,5", 5.5, 3.25, "3,2"},
      {"999,5", 999.5, 2345.6, "2.345,6"},
      {"1000,0", 1000, 2345.6, "2345,6"},
      {"0,125", 0.125, 0.5, "0,500"},
      // A thousands comma.
      {"1,000", 1000, 2500, "2,500"},
      {"2,500,000", 2500000, 3141592.65, "3,141,593"},
      // A thousands point.
      {"1.000", 1000, 1234.5, "1.234"},
      {"7.654.321,89", 7654321.89, 2000000.5, "2.000.000"},
      // A decimal point; grouping with "," only below 1000.
      {"0.25", 0.25, 1234.567, "1,234.57"},
      {"1234.5", 1234.5, 98765.43, "98765.4"},
      {"999.5", 999.5, 2345.6, "2,345.6"},
      {"1000.0", 1000, 2345.6, "2345.6"},
      // One point and commas: the separator written last is the decimal one.
      {"1.234,5", 1234.5, 2345.67, "2.345,7"},
      {"1,234.5", 1234.5, 2345.67, "2,345.7"},
      {"1,234,567.89", 1234567.89, 7654321.5, "7,654,321.50"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_decimal_like(c.template_string, c.template_value, c.new_value), c.text)
        << c.template_string << " " << c.new_value;
}

// Values are in base units and the text is in the example's unit: 2880000 before "Millionen" is
// 2.88, rounded to "2,9", and 0.0104 "von 1.000" is 10.4, written "10". The sign in "+5,5" is
// replaced along with the number. Repeated occurrences change together, as in "3 Euro für 3 Tage".
// A spelled number stays spelled if the new value has a numeral, otherwise its plain text appears,
// as in "2.4 Millionen".
TEST(FormatLike, WritesTheValueInTheExamplesStyle) {
  struct Case {
    const char* example;
    MaybeNumber example_value;
    MaybeNumber value;
    const char* text;
  };
  // Both helpers return MaybeNumber so that std::nullopt fits in the same columns. Choosing i or r
  // matters where plain text is written: 3 gives "3", but 3000000.0 gives "3000000.0".
  auto i = [](std::int64_t v) { return MaybeNumber(Number::integer(v)); };
  auto r = [](double v) { return MaybeNumber(Number::real(v)); };
  const Case cases[] = {
      {"3,2 Millionen Euro", i(3200000), i(2880000), "2,9 Millionen Euro"},
      {"5 Prozent", r(0.05), r(0.07), "7 Prozent"},
      {"+5,5 %", r(0.055), r(0.072), "7,2 %"},
      {"2 Prozentpunkte", r(0.02), r(0.03), "3 Prozentpunkte"},
      {"8 von 1.000 Frauen", r(0.008), r(0.0104), "10 von 1.000 Frauen"},
      {"5 pro je 100 Einwohner", r(0.05), r(0.07), "7 pro je 100 Einwohner"},
      {"1.000 Euro", i(1000), r(1234.5), "1.234 Euro"},
      {"3 Euro", i(3), r(3 / 1.05), "3 Euro"},
      {"zwei Millionen Menschen", i(2000000), i(2400000), "2.4 Millionen Menschen"},
      {"drei Millionen Euro", i(3000000), i(3500000), "dreieinhalb Millionen Euro"},
      {"zehn Schulen", i(10), i(11), "elf Schulen"},
      {"3 Euro für 3 Tage", i(3), i(4), "4 Euro für 4 Tage"},
      // Without a number in the example: the plain text of the value, unscaled.
      {"", r(1.0), r(1.5), "1.5"},
      {"", i(2), i(3), "3"},
      {"Betroffene", i(2), r(3000000.0), "3000000.0"},
      // A denominator of zero scales nothing.
      {"10 von 0 Befragten", i(10), i(12), "12 von 0 Befragten"},
      // Without the example's value its number is read as written.
      {"3,2 Millionen Euro", std::nullopt, i(2880000), "2,9 Millionen Euro"},
      {"1.000 Euro", std::nullopt, r(1234.5), "1.234 Euro"},
      // Without a value there is nothing to write.
      {"3,2 Millionen Euro", i(3200000), std::nullopt, ""},
      {"", std::nullopt, std::nullopt, ""},
      // Nor for a value that overflowed ("Infinity Billionen Euro").
      {"9 Billionen Euro", r(HUGE_VAL), r(HUGE_VAL), ""},
      {"", i(2), r(-HUGE_VAL), ""},
      {"3 Euro", i(3), r(std::nan("")), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_like(c.example, c.example_value, c.value), c.text) << c.example;
}

}  // namespace
}  // namespace quantivo
