/*
 * Runs the word helpers over tables of words and checks changes of case, tests such as number or
 * punctuation, and word shapes. Several rows begin with or contain umlauts or ß, which take two
 * bytes in UTF-8, so a helper that treated single bytes as letters would fail them.
 */
#include "german/lemmatizer/word_form.h"

#include <gtest/gtest.h>

namespace german {
namespace {

TEST(WordForm, ChangesCase) {
  struct Case {
    const char *word, *lower, *title, *lower_first, *upper_first;
  };
  // title_case lowers the rest of the word while upper_first leaves it alone: EURO becomes Euro
  // with one and stays EURO with the other.
  const Case cases[] = {
      {"Umsatz", "umsatz", "Umsatz", "umsatz", "Umsatz"},
      {"EURO", "euro", "Euro", "eURO", "EURO"},
      {"ÖL", "öl", "Öl", "öL", "ÖL"},
      {"über", "über", "Über", "über", "Über"},
      {"Straße", "straße", "Straße", "straße", "Straße"},
      {"", "", "", "", ""},
      {"5", "5", "5", "5", "5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lower_case(c.word), c.lower) << c.word;
    EXPECT_EQ(title_case(c.word), c.title) << c.word;
    EXPECT_EQ(lower_first(c.word), c.lower_first) << c.word;
    EXPECT_EQ(upper_first(c.word), c.upper_first) << c.word;
  }
}

TEST(WordForm, ClassifiesWords) {
  struct Case {
    const char* word;
    bool upper, capitals, number, punctuation;
  };
  // A separator needs a digit after it, so 3,2 is a number but 3, and 5. are not. Digits do not
  // stop A4 from being all capitals.
  const Case cases[] = {
      {"Umsatz", true, false, false, false}, {"ÖL", true, true, false, false},
      {"stieg", false, false, false, false}, {"3,2", false, false, true, false},
      {"1.000", false, false, true, false},  {"-5", false, false, true, false},
      {"5.", false, false, false, false},    {"3,", false, false, false, false},
      {"5%", false, false, false, false},    {",", false, false, false, true},
      {"--", false, false, false, true},     {"…", false, false, false, true},
      {"", false, false, false, false},      {"A4", true, true, false, false},
      {"ß", false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(starts_upper(c.word), c.upper) << c.word;
    EXPECT_EQ(all_upper(c.word), c.capitals) << c.word;
    EXPECT_EQ(is_number(c.word), c.number) << c.word;
    EXPECT_EQ(is_punctuation(c.word), c.punctuation) << c.word;
  }
}

TEST(WordForm, Shapes) {
  // A run of one kind shrinks to a single sign, so 25 gives d and EU gives X.
  const std::pair<const char*, const char*> shapes[] = {
      {"Kurs-Plus", "Xx-Xx"}, {"3,25", "d,d"}, {"EU", "X"}, {"Ärger", "Xx"}, {"", ""}};
  for (auto [word, shape] : shapes) EXPECT_EQ(word_shape(word), shape) << word;
}

}  // namespace
}  // namespace german
