/*
 * Checks the building blocks of the results: joining words into text, spans, records, and the
 * dictionary form of a record. A Span ties a text to its token positions; an Expression gathers
 * spans, values and captions; to_dict lays them out as an ordered list of keys and values, which
 * to_string prints. Tests that look words up take them from kSentence, whose tokens have positions
 * 0 to 13. Where only order, similarity or printing counts, spans are made by hand from a text and
 * positions.
 */
#include "patterns/structures.h"

#include <gtest/gtest.h>

#include "parse/conll_format.h"

namespace quantivo {
namespace {

// Der Umsatz ( netto ) stieg auf einem hohen Niveau um 5 % .
constexpr const char* kSentence = R"(
1  Der     ART    der     2  nk
2  Umsatz  NN     Umsatz  6  sb
3  (       $(     (       4  punct
4  netto   ADV    netto   2  mo
5  )       $(     )       4  punct
6  stieg   VVFIN  steigen 0  ROOT
7  auf     APPR   auf     6  mo
8  einem   ART    ein     10 nk
9  hohen   ADJA   hoch    10 nk
10 Niveau  NN     Niveau  7  nk
11 um      APPR   um      6  mo
12 5       CARD   5       13 nk
13 %       NN     %       11 nk
14 .       $.     .       6  punct
)";

TEST(JoinWords, GermanSpacingAroundPunctuation) {
  struct Case {
    std::vector<std::string> words;
    std::string joined;
  };
  // Opening brackets close up to the next word; closing brackets, commas, colons, stops and the
  // percent sign close up to the one before, even when doubled. A newline given as a word is
  // dropped but keeps the space on either side, hence the two spaces in "a  b". No words give an
  // empty text.
  const Case cases[] = {
      {{"Der", "Umsatz", "(", "netto", ")", "stieg", "um", "5", "%", "."},
       "Der Umsatz (netto) stieg um 5%."},
      {{"a", "\n", "b"}, "a  b"},
      {{"3,2", "Millionen", "[", "Vorjahr", ":", "2,9", "]", "Euro"},
       "3,2 Millionen [Vorjahr: 2,9] Euro"},
      {{"a", ",", ",", "b"}, "a,, b"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(join_words(c.words), c.joined);
}

TEST(Span, FromTokensSortsPositionsAndLooksThemUpInTheDocument) {
  // kSentence ends in a line break, so the further one makes the blank line that starts a second
  // sentence. The first has 14 tokens, which puts "Neu" at position 14.
  auto document = read_conll(std::string(kSentence) + "\n1 Neu ADJD neu 0 ROOT\n");
  Sentence second = document->sentences()[1];
  // Given out of order on purpose: the span sorts to 11, 12, 14, and the text follows the sorted
  // positions, not the argument.
  Span span = Span::from_tokens(second, {14, 11, 12});
  EXPECT_EQ(span.indices(), (std::vector<int>{11, 12, 14}));
  // Positions outside the Sentence name tokens of its Document.
  EXPECT_EQ(span.string(), "5% Neu");
  EXPECT_EQ(span.printed(), "5% Neu [11, 12, 14]");
  // Without positions the span covers the whole sentence it is given.
  EXPECT_EQ(Span::from_tokens(second).string(), "Neu");
}

TEST(Span, NominalizeRewritesAttributiveAdjectivesOfTheNode) {
  auto document = read_conll(kSentence);
  Span level = Span::from_tokens(*document, {7, 8, 9});
  // The node is "Niveau". Its adjective "hohen" becomes "hohe", while the article "einem", also a
  // child of the node, stays as it is.
  level.nominalize((*document)[9]);
  EXPECT_EQ(level.string(), "einem hohe Niveau");
  // Without a node there are no attributes to rewrite, and the call leaves the span alone.
  level.nominalize(std::nullopt);
  EXPECT_EQ(level.string(), "einem hohe Niveau");
}

TEST(Span, WithoutParenthesizedDropsTheWordsInsideParentheses) {
  auto document = read_conll(kSentence);
  Span subject = Span::from_tokens(*document, {0, 1, 2, 3, 4});
  // The parentheses at 2 and 4 go together with "netto" between them.
  EXPECT_EQ(subject.without_parenthesized(*document).string(), "Der Umsatz");
  // A stray closing parenthesis drops every later word.
  Span stray = Span::from_tokens(*document, {3, 4, 5, 6});
  EXPECT_EQ(stray.without_parenthesized(*document).indices(), std::vector<int>{3});
}

TEST(Span, OrdersByPositionsLexicographically) {
  EXPECT_TRUE(Span("", {1, 2}) < Span("", {1, 3}));
  EXPECT_TRUE(Span("", {1}) < Span("", {1, 3}));  // a proper prefix is less
  // The first position decides, 2 against 1, even though the other span is longer.
  EXPECT_FALSE(Span("", {2}) < Span("", {1, 5}));
  EXPECT_TRUE(Span::empty().is_empty());
}

TEST(Expression, FreshCaseTwoRecordHasTheDefaultDictionaryForm) {
  // No polarity is given, to show what a record holds before any slot is filled.
  Expression record(StatementCase::without_level, std::nullopt);
  record.set_sentence(" Text. ");
  Dict dict = record.to_dict();
  std::vector<std::string> keys;
  for (const auto& [key, value] : dict) keys.push_back(key);
  // The order of the keys is part of the result, and the checks below index by it: 2 is the
  // polarity, 3 the change expression, 10 absolute, 12 the black caption. Rule and title are unset
  // and have no key.
  EXPECT_EQ(keys,
            (std::vector<std::string>{
                "sentence", "case", "polarity", "change_expression", "percent", "percent_value",
                "start_level", "start_level_value", "goal_level", "goal_level_value", "absolute",
                "measure", "black_caption", "grey_caption", "changes_text"}));
  EXPECT_EQ(std::get<std::string>(dict[0].second), "Text.");
  // An unset polarity keeps its key and holds monostate, so readers must test for that before
  // taking a number.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(dict[2].second));
  EXPECT_TRUE(std::get<Span>(dict[3].second).is_empty());
  EXPECT_FALSE(std::get<bool>(dict[10].second));
  EXPECT_EQ(std::get<std::string>(dict[12].second), "Betroffene");
  // With no text of its own, changes_text falls back to the trimmed sentence.
  EXPECT_EQ(std::get<std::string>(dict[14].second), "Text.");
}

TEST(Expression, OptionalKeysFollowInAnswerOrderWithGoalCaptionFirst) {
  Expression record(StatementCase::with_level, 1);
  record.rule = "prototypical";
  record.title = "Umsatz";
  // Set before the goal caption, yet expected after it: the key order does not follow the order of
  // assignment.
  record.start_caption = "vorher";
  record.goal_caption = "nachher";
  record.goal_level_text = "3,2 Millionen Euro";
  record.start_level_text = "";  // present but empty: left out
  record.percent_value = Number::real(0.05);
  record.changes_text = "+5%";
  Dict dict = record.to_dict();
  std::vector<std::string> tail;
  // The first twelve keys, "sentence" to "measure", are the same as in the test above, so the part
  // that varies begins at 12.
  for (std::size_t i = 12; i < dict.size(); ++i) tail.push_back(dict[i].first);
  EXPECT_EQ(tail, (std::vector<std::string>{"rule", "title", "black_caption", "grey_caption",
                                            "goal_caption", "start_caption", "goal_level_text",
                                            "changes_text"}));
  EXPECT_EQ(std::get<double>(dict[5].second), 0.05);
  EXPECT_EQ(std::get<std::int64_t>(dict[2].second), 1);
  EXPECT_EQ(std::get<std::string>(dict.back().second), "+5%");
}

TEST(Expression, AbsoluteWhenThePercentWordsSpeakOfPoints) {
  Expression record(StatementCase::without_level, 1);
  // The text of the percent span decides, whatever its case, and "Zähler" counts as points too.
  // The position {0} is only a filler.
  for (const auto& [words, absolute] :
       std::vector<std::pair<std::string, bool>>{{"5 Prozentpunkte", true},
                                                 {"PUNKTE", true},
                                                 {"5 Prozent", false},
                                                 {"einen Zähler", true}}) {
    record.percent = Span(words, {0});
    EXPECT_EQ(record.absolute(), absolute) << words;
  }
}

TEST(Expression, OrderingAndSimilarity) {
  Expression a(StatementCase::with_level, 1), b(StatementCase::with_level, 1);
  // Percent and change expression start out equal, so that the start level is what decides the
  // first comparison.
  a.percent = b.percent = Span("5 %", {4, 5});
  a.change_expression = b.change_expression = Span("stieg", {2});
  a.start_level = Span("A", {8});
  b.start_level = Span("B", {7});
  EXPECT_TRUE(a < b);  // start-level strings decide, not their positions
  EXPECT_FALSE(b < a);
  Expression copy = a;
  copy.goal_level = Span("4 Euro", {9, 10});
  // The goal level plays no part in similarity: the copy has one and the original has none.
  EXPECT_TRUE(a.is_similar(copy));
  EXPECT_TRUE(a.goal_level.is_empty());  // the copy owns its Spans
  b.change_expression = Span("stieg", {1});
  // The change expression outranks the start level: its position 1 against 2 now puts b first,
  // although "B" sorts after "A".
  EXPECT_TRUE(b < a);
  EXPECT_FALSE(a.is_similar(b));
}

TEST(Dict, PrintedFormShowsSpansWithTheirPositions) {
  Expression record(StatementCase::without_level, -1);
  record.percent = Span("5 %", {4, 5});
  record.set_sentence("S.");
  std::string printed = to_string(record.to_dict());
  // Searches for fragments, so the test fixes how a span, a number and a truth value are printed
  // but not the rest of the line.
  EXPECT_NE(printed.find("'percent': 5 % [4, 5]"), std::string::npos) << printed;
  EXPECT_NE(printed.find("'polarity': -1"), std::string::npos) << printed;
  EXPECT_NE(printed.find("'absolute': False"), std::string::npos) << printed;
}

}  // namespace
}  // namespace quantivo
