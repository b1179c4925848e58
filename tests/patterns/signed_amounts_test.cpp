#include "patterns/signed_amounts.h"

#include <gtest/gtest.h>

#include "parse/conll_format.h"
#include "patterns/number_values.h"
#include "patterns/polarity.h"
#include "patterns/tree_repair.h"

namespace quantivo {
namespace {

// The parser's shapes of a signed amount in parentheses after a noun; after
// tree repair the percent word has its number, its value is the magnitude,
// and the sign before it still gives the direction.
TEST(SignedAmounts, TheSignLeavesThePercentWordItsNumber) {
  struct Case {
    const char* name;
    const char* tree;
  };
  const Case cases[] = {
      {"the number a conjunct of the sign", R"(
1 Nachfrage NN      Nachfrage 0 ROOT
2 (       $(      (       1 punct
3 +       KON     +       1 cd
4 0,9     CARD    0,9     3 cj
5 Prozent NN      Prozent 1 app
6 )       $(      )       1 punct
)"},
      {"the sign a verb over the percent word", R"(
1 Nachfrage NN      Nachfrage 0 ROOT
2 (       $(      (       1 punct
3 −       VVIMP   −       1 par
4 0,9     CARD    0,9     5 nk
5 Prozent NN      Prozent 3 oa
6 )       $(      )       3 punct
)"},
      {"already in place", R"(
1 Nachfrage NN      Nachfrage 0 ROOT
2 (       $(      (       1 punct
3 +       KON     +       5 mo
4 0,9     CARD    0,9     5 nk
5 Prozent NN      Prozent 1 par
6 )       $(      )       5 punct
)"},
  };
  for (const auto& c : cases) {
    auto document = read_conll(c.tree);
    autocorrect_tree(*document, document->sentences().front());
    const Token sign = (*document)[2];
    const Token number = (*document)[3];
    const Token percent = (*document)[4];
    EXPECT_EQ(number.head(), percent) << c.name;
    EXPECT_FALSE(sign.tag().starts_with("V")) << c.name;
    EXPECT_TRUE(percent.head() == (*document)[0]) << c.name;
    ASSERT_TRUE(numeric_value(percent)) << c.name;
    EXPECT_DOUBLE_EQ(numeric_value(percent)->value(), 0.009) << c.name;
    EXPECT_TRUE(is_sign_before_number(sign)) << c.name;
  }
}

}  // namespace
}  // namespace quantivo
