/*
 * Checks how tokenize cuts German text into spans. Each TokenSpan holds begin and end as byte
 * offsets into the text, with end one past the last byte. The tables compare through tokens_of,
 * which copies the spans out and joins them with bars. Two tests look at the offsets directly, on
 * a short string with multi-byte characters and on news articles.
 */
#include "german/tokenizer/tokenizer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace german {
namespace {

// Tokens joined by "|", for tables that read like the text.
std::string tokens_of(std::string_view text) {
  std::string out;
  for (const TokenSpan& t : tokenize(text)) {
    if (!out.empty()) out += "|";
    out += text.substr(t.begin, t.end - t.begin);
  }
  return out;
}

struct Case {
  const char* text;
  const char* tokens;
};

void expect_tokens(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(tokens_of(c.text), c.tokens) << c.text;
}

// Repeated marks differ: three stops form one token, two exclamation marks form two, and a smiley
// stays whole. No blank is needed for a cut, as 5% gives 5 and %.
TEST(Tokenizer, PunctuationStandsAlone) {
  expect_tokens({
      {"Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro.",
       "Der|Umsatz|stieg|um|5|Prozent|auf|3,2|Millionen|Euro|."},
      {"(plus 5 %), sagte er; dann: nichts!", "(|plus|5|%|)|,|sagte|er|;|dann|:|nichts|!"},
      {"5% mehr", "5|%|mehr"},
      {"„Ja“, sagte sie. »Nein«", "„|Ja|“|,|sagte|sie|.|»|Nein|«"},
      {"\"Gut\" und 'schlecht'", "\"|Gut|\"|und|'|schlecht|'"},
      {"SPD / FDP", "SPD|/|FDP"},
      {"Warte... gleich", "Warte|...|gleich"},
      {"Toll!! Wirklich?", "Toll|!|!|Wirklich|?"},
      {"Super :-) und gut", "Super|:-)|und|gut"},
  });
}

// A sign right before a number belongs to it, as in -3,2, and a hyphen between two numbers joins
// them, as in 5-3; with blanks around it, it stands alone. A token can hold a blank: 340 000 is
// one number.
TEST(Tokenizer, NumbersKeepTheirInnerSeparators) {
  expect_tokens({
      {"1.000 und 1.000.000 sowie 3-5 und 0,5", "1.000|und|1.000.000|sowie|3-5|und|0,5"},
      {"(+5 %) oder -3,2 Prozent", "(|+5|%|)|oder|-3,2|Prozent"},
      {"von 3–5 Jahren", "von|3–5|Jahren"},
      {"um 10:30 Uhr, 1/2 Liter, 1'200 Franken", "um|10:30|Uhr|,|1/2|Liter|,|1'200|Franken"},
      {"kostet 340 000 Euro", "kostet|340 000|Euro"},
      {"am 17.12.2026 in 2003", "am|17.12.2026|in|2003"},
      {"die 1990er-Jahre und G20", "die|1990er-Jahre|und|G20"},
      {"5-3 nicht 5 - 3", "5-3|nicht|5|-|3"},
  });
}

// What follows can decide: Art. keeps its stop before 5 but loses it at the end of the text,
// whereas mio. keeps it there. Written with a blank, z. B. gives two tokens.
TEST(Tokenizer, AbbreviationsKeepTheirStop) {
  expect_tokens({
      {"5 Mio. Euro und 2 Mrd. Dollar", "5|Mio.|Euro|und|2|Mrd.|Dollar"},
      {"um ca. 5 Prozent", "um|ca.|5|Prozent"},
      {"z.B. hier, d.h. dort, u.a. auch", "z.B.|hier|,|d.h.|dort|,|u.a.|auch"},
      {"z. B. hier", "z.|B.|hier"},
      {"Dr. Müller und Prof. Dr.-Ing. Meier", "Dr.|Müller|und|Prof.|Dr.-Ing.|Meier"},
      {"Hans H. Meier v. a. heute", "Hans|H.|Meier|v.|a.|heute"},
      {"Äpfel usw. sind gut", "Äpfel|usw.|sind|gut"},
      {"Art. 5 gilt", "Art.|5|gilt"},
      {"eine neue Art.", "eine|neue|Art|."},
      {"Das ist nicht mio.", "Das|ist|nicht|mio."},
      {"Das Verfahren endet.", "Das|Verfahren|endet|."},
  });
}

// A stop after a number can mean an ordinal or a sentence end. It stays with the number in 3.
// Platz and before a closing bracket or a slash, but is cut off in 5. Dann, after the year 2003
// and at the end of the text.
TEST(Tokenizer, OrdinalsInsideASentenceAreOneToken) {
  expect_tokens({
      {"am 5. Mai", "am|5.|Mai"},
      {"der 3. Platz", "der|3.|Platz"},
      {"zum 2. mal", "zum|2.|mal"},
      {"im 18. und 19. Jahrhundert", "im|18.|und|19.|Jahrhundert"},
      {"Am 17.12. wurde", "Am|17.12.|wurde"},
      {"seit 2003. Danach", "seit|2003|.|Danach"},
      {"stieg um 5. Dann", "stieg|um|5|.|Dann"},
      {"Ende 5.", "Ende|5|."},
      {"fest. 2. Neue Regeln", "fest|.|2.|Neue|Regeln"},
      {"Liste\n3. Punkt", "Liste|3.|Punkt"},
      {"Müller (73.) traf", "Müller|(|73.|)|traf"},
      {"Tore (18./41.)", "Tore|(|18.|/|41.|)"},
      {"des frühen 20. Jahrhunderts", "des|frühen|20.|Jahrhunderts"},
  });
}

// An apostrophe splits geht's into geht and 's but leaves O'Neill whole. The stop after a web or
// mail address becomes its own token, while stops inside stay.
TEST(Tokenizer, CompoundsNamesAddressesAndClitics) {
  expect_tokens({
      {"Prozent-Plus, US-Dollar und 3-Zimmer-Wohnung",
       "Prozent-Plus|,|US-Dollar|und|3-Zimmer-Wohnung"},
      {"Finanz- und Bildungsressort", "Finanz-|und|Bildungsressort"},
      {"100 km/h und SPD/FDP-Fraktion", "100|km/h|und|SPD/FDP-Fraktion"},
      {"Siehe https://www.example.de/a?b=1.", "Siehe|https://www.example.de/a?b=1|."},
      {"(www.example.at) oder spiegel.de", "(|www.example.at|)|oder|spiegel.de"},
      {"Mail an max.muster@firma.de.", "Mail|an|max.muster@firma.de|."},
      {"Wie geht's O'Neill?", "Wie|geht|'s|O'Neill|?"},
      {"AT&T und H&M", "AT&T|und|H&M"},
  });
}

TEST(Tokenizer, SpansAreByteOffsetsAndBlanksSeparate) {
  // Größe takes seven bytes, since ö and ß need two each; the no-break space fills bytes 8 and 9,
  // the thin space 13 to 15. The escape ends after four hex digits, so the 5 is a character of its
  // own.
  const std::string text = "Größe:\u00a05 %\u2009x";
  std::vector<TokenSpan> spans = tokenize(text);
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {
      {0, 7}, {7, 8}, {10, 11}, {12, 13}, {16, 17}};
  ASSERT_EQ(spans.size(), expected.size());
  for (std::size_t i = 0; i < spans.size(); ++i) {
    EXPECT_EQ(spans[i].begin, expected[i].first) << i;
    EXPECT_EQ(spans[i].end, expected[i].second) << i;
  }
  EXPECT_TRUE(tokenize("").empty());
  EXPECT_TRUE(tokenize(" \n\t\u00a0").empty());
}

TEST(Tokenizer, DamagedUtf8GivesByteTokensAndNoCrash) {
  // ff and fe never occur in UTF-8, and c3 opens a two-byte character whose second byte is absent;
  // each comes out as a token of one byte.
  const std::string text = "a\xff\xfe b\xc3";
  EXPECT_EQ(tokens_of(text), "a|\xff|\xfe|b|\xc3");
}

// Over real news text: tokens ascend, never overlap, never start or end with
// a blank, and every non-blank byte lies in a token.
TEST(Tokenizer, CoversNewsTextExactly) {
  auto data = quantivo::testing::shared_data_dir();
  if (!data) GTEST_SKIP() << "shared data not available";
  std::ifstream in(*data / "news" / "articles.jsonl");
  std::string line;
  // Each line is one JSON object; fewer than 60 articles will do too.
  for (int article = 0; article < 60 && std::getline(in, line); ++article) {
    std::string text = nlohmann::json::parse(line).at("text").get<std::string>();
    std::vector<TokenSpan> spans = tokenize(text);
    std::vector<char> covered(text.size(), 0);
    std::size_t previous_end = 0;
    for (const TokenSpan& t : spans) {
      ASSERT_LT(t.begin, t.end);
      // Equal is allowed: tokens may touch, as in 5%.
      ASSERT_GE(t.begin, previous_end);
      ASSERT_LE(t.end, text.size());
      ASSERT_NE(text[t.begin], ' ');
      ASSERT_NE(text[t.end - 1], ' ');
      for (std::size_t k = t.begin; k < t.end; ++k) covered[k] = 1;
      previous_end = t.end;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
      char c = text[k];
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
        ASSERT_TRUE(covered[k]) << "byte " << k << " of article " << article;
      }
    }
  }
}

}  // namespace
}  // namespace german
