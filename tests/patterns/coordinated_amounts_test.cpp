/*
 * Builds a German sentence with two percent amounts joined by a variable word, sends it through
 * read_conll and analyze_doc, and checks how many change records come out and that each has
 * polarity 1.
 */
#include "patterns/coordinated_amounts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse/conll_format.h"
#include "patterns/sentence_analysis.h"

namespace quantivo {
namespace {

// *Die Zuwachsraten beliefen sich auf 5 % <conjunction> 7 %*.
std::string rates(const std::string& conjunction, const std::string& tag) {
  return "1 Zuwachsraten NN Zuwachsrate 2 sb\n"
         "2 beliefen VVFIN belaufen 0 ROOT\n"
         "3 sich PRF sich 2 oa\n"
         "4 auf APPR auf 2 op\n"
         "5 5 CARD 5 6 nk\n"
         "6 % NN % 4 nk\n"
         "7 " +
         conjunction + " " + tag + " " + conjunction +
         " 6 cd\n"
         "8 7 CARD 7 9 nk\n"
         "9 % NN % 7 cj\n";
}

TEST(CoordinatedAmounts, AConjunctSharesTheChangeOfTheFirst) {
  struct Case {
    const char* conjunction;
    const char* tag;
    std::size_t records;
  };
  // The four sentences differ only in word 7: tagged KON, it lets the second amount, 7 %, have a
  // record beside 5 %, while statt, tagged APPR, leaves one record in total.
  for (const auto& [conjunction, tag, records] :
       {Case{"bzw.", "KON", 2}, Case{"und", "KON", 2}, Case{"beziehungsweise", "KON", 2},
        Case{"statt", "APPR", 1}}) {
    auto document = read_conll(rates(conjunction, tag));
    const auto found = analyze_doc(*document, "S");
    ASSERT_EQ(found.size(), records) << conjunction;
    for (const auto& record : found) EXPECT_EQ(record.polarity, 1) << conjunction;
  }
}

}  // namespace
}  // namespace quantivo
