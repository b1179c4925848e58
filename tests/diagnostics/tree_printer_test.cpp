#include "diagnostics/tree_printer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "diagnostics/canvas.h"
#include "parse/conll_format.h"

namespace quantivo {
namespace {

std::string printed(const char* conll) {
  std::ostringstream out;
  print_tree(*read_conll(conll), out);
  return out.str();
}

TEST(TreePrinter, DrawsTheWorkedExampleLineByLine) {
  std::string expected = std::string("\n") +             // top row stays empty
                         "    stieg/VVFIN-ROOT\n" +      //
                         "       _____|______\n" +       //
                         "Umsatz/NN-sb       |\n" +      //
                         "      |            |\n" +      //
                         " Der/ART-nk   ./$.-punct\n" +  //
                         "\n";
  EXPECT_EQ(printed(R"(
1 Der    ART   der     2 nk
2 Umsatz NN    Umsatz  3 sb
3 stieg  VVFIN steigen 0 ROOT
4 .      $.    .       3 punct
)"),
            expected);
}

TEST(TreePrinter, OneTokenIsItsLabelBetweenEmptyLines) {
  EXPECT_EQ(printed("1 Hallo ITJ hallo 0 ROOT\n"), "\nHallo/ITJ-ROOT\n\n");
}

TEST(TreePrinter, ChildTwoLevelsBelowGetsBarsUpToTheUnderscoreRow) {
  // kam (level 2) has the leaf Er and am (level 1, over the leaf Ende): Er hangs
  // two levels below its head.
  std::string tree = printed(R"(
1 Er    PPER  er    2 sb
2 kam   VVFIN kommen 0 ROOT
3 am    APPRART an  2 mo
4 Ende  NN    Ende  3 nk
)");
  std::istringstream lines(tree);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  // Lines from the top: empty, kam, underscores, am, bars, leaves, empty.
  ASSERT_EQ(rows.size(), 7u) << tree;
  std::size_t er_x = rows[5].find("Er/PPER-sb") + 5;  // midpoint of the 10-character label
  EXPECT_EQ(rows[4][er_x], '|') << tree;
  EXPECT_EQ(rows[3][er_x], '|') << tree;
  EXPECT_EQ(rows[2].find('_'), er_x + 1) << tree;
}

TEST(TreePrinter, UmlautsCountAsOneColumn) {
  std::string tree = printed(R"(
1 Größe NN   Größe 2 sb
2 wächst VVFIN wachsen 0 ROOT
)");
  // Größe/NN-sb has 11 characters (13 bytes): its midpoint is column 5, and
  // centring wächst/VVFIN-ROOT over it adds three columns on the left.
  EXPECT_EQ(tree, "\nwächst/VVFIN-ROOT\n        |\n   Größe/NN-sb\n\n");
}

// Where heads centred over their children would run into each other, the
// leaves move apart until every label stands whole, a blank from the next.
TEST(TreePrinter, LabelsThatWouldTouchAreMovedApart) {
  const char* trees[] = {
      // Umsatz, Prozent and Millionen, each over one short leaf, in one row.
      R"(
1 Der       ART   der       2  nk
2 Umsatz    NN    Umsatz    3  sb
3 stieg     VVFIN steigen   0  ROOT
4 um        APPR  um        3  mo
5 5         CARD  5         6  nk
6 Prozent   NN    Prozent   4  nk
7 auf       APPR  auf       3  mo
8 3,2       CARD  3,2       9  nmc
9 Millionen NN    Million   10 nk
10 Euro     NN    Euro      7  nk
11 .        $.    .         3  punct
)",
      // Long heads over short leaves, side by side.
      R"(
1 a                      X  a  2 nk
2 Bundeswirtschaftsamt   NN b  5 sb
3 c                      X  c  4 nk
4 Verbraucherpreisindex  NN d  5 oa
5 e                      X  e  0 ROOT
)",
      // A leaf hanging two levels below its head, under a long label's row.
      R"(
1 x          X  x  4 sb
2 y          X  y  3 nk
3 Langeswort NN l  4 oa
4 z          X  z  0 ROOT
)",
  };
  for (const char* conll : trees) {
    const auto document = read_conll(conll);
    const std::string tree = printed(conll);
    for (const TokenRecord& record : document->token_records()) {
      const std::string label = (*document)[static_cast<std::size_t>(record.index)].text() + "/" +
                                record.tag + "-" + record.dep;
      const auto at = tree.find(label);
      if (at == std::string::npos) {
        ADD_FAILURE() << label << " is cut in\n" << tree;
        continue;
      }
      const auto end = at + label.size();
      EXPECT_TRUE(end == tree.size() || tree[end] == ' ' || tree[end] == '\n')
          << label << " runs into its neighbour in\n"
          << tree;
      EXPECT_TRUE(at == 0 || tree[at - 1] == ' ' || tree[at - 1] == '\n')
          << label << " runs into its neighbour in\n"
          << tree;
    }
  }
}

TEST(Canvas, WritingLeftOfColumnZeroShiftsEverythingAndKeepsCallerColumns) {
  Canvas canvas(4, 2);
  int first = canvas.write_at("ab", 1, 0);
  EXPECT_EQ(first, 2);
  int shifted = canvas.write_at("xyz", -2, 1);
  EXPECT_EQ(canvas.offset(), 2);
  EXPECT_EQ(shifted, -1);
  canvas.write_at("|", first, 1);  // the earlier column still addresses "ab"
  EXPECT_EQ(canvas.to_string(), "xyz |\n   ab\n");
}

}  // namespace
}  // namespace quantivo
