// Forms of economic reporting, in sentences of our own, through the shipped
// German model and the rules: what a reader of such a report sees as a
// change is found with its amount, direction and goal, and what is no change
// gives no record.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/pipeline.h"
#include "support/shipped_pipeline.h"

namespace quantivo {
namespace {

// What one record must show. The expected percent phrase follows the corrected text, not the
// input: "(- 3,2 %)" is expected as "3,2%", with the space closed and the sign left to polarity.
struct Found {
  std::string percent;  // the percent phrase; "" for a change given by two levels
  double value;         // magnitude of the amount
  int polarity;
  // Left out, the goal is simply not checked; it does not say that the record has none.
  std::optional<double> goal = std::nullopt;
};

struct FormCase {
  const char* form;
  const char* text;
  // Expected in the order the pipeline returns them. An empty list means that the sentence must
  // give no record at all.
  std::vector<Found> records;
};

// Amounts are fractions of one: "2 3/4 Prozent" is 2.75 / 100 = 0.0275, "4½ %" is 0.045 and "0,6
// Prozentpunkte" is 0.006. "Von 31 auf 22 Prozent" has no percent phrase of its own, so the amount
// is the difference 0.09. Goals are written out in full, so "4,7 Mrd." is 4700000000. The results
// depend on how the model parses each sentence, so a new model can change them without any change
// in the rules.
const FormCase form_cases[] = {
    {"a mixed number with a fraction",
     "Die Wirtschaft wuchs im vergangenen Jahr um 2 3/4 Prozent.",
     {{"2 3/4 Prozent", 0.0275, 1}}},
    {"signed amounts in parentheses after items sharing a change noun",
     "Einbußen hatten die Werften (- 3,2 %) und die Mühlen (- 1,1 %).",
     {{"3,2%", 0.032, -1}, {"1,1%", 0.011, -1}}},
    {"the rate of the year before, before this year's",
     "Die Wirtschaft wuchs nach 9 % im Vorjahr heuer um 4,5 %.",
     {{"9%", 0.09, 1}, {"4,5%", 0.045, 1}}},
    {"the rate of the year before, with a fraction, beside a growth noun",
     "Das Wachstum soll nach 1 1/4 Prozent im Vorjahr heuer 2 Prozent betragen.",
     {{"1 1/4 Prozent", 0.0125, 1}, {"2 Prozent", 0.02, 1}}},
    {"the rate of the year before in parentheses",
     "Die Einnahmen stiegen um 5,4 % (Vorjahr: 3,2 %).",
     {{"5,4%", 0.054, 1}, {"3,2%", 0.032, 1}}},
    {"two growth rates, each with its percent word",
     "Die Zuwachsraten beliefen sich auf 5 % bzw. 7 %.",
     {{"5%", 0.05, 1}, {"7%", 0.07, 1}}},
    {"a comparison between the change noun and its amount",
     "Es ergab sich eine Steigerung gegenüber dem Vorjahr von 12 %.",
     {{"12%", 0.12, 1}}},
    {"the amount named as a height",
     "Für 2024 wird ein Wachstum in Höhe von 3 % erwartet.",
     {{"3%", 0.03, 1}}},
    {"the rate of a change verb",
     "Die Wirtschaft wuchs mit einer Rate von 3 Prozent.",
     {{"3 Prozent", 0.03, 1}}},
    {"half a percentage point",
     "Der Leitzins wurde um einen halben Prozentpunkt angehoben.",
     {{"einen halben Prozentpunkt", 0.005, 1}}},
    {"a fraction sign", "Die Produktion verringerte sich um 4½ %.", {{"4½%", 0.045, -1}}},
    {"the level of the year before is no change",
     "Der Anteil stieg auf 30 Prozent nach 25 Prozent im Vorjahr.",
     {}},
    {"a count and a percentage for one change",
     "Die Zahl der Arbeitslosen sank um 84.000 bzw. 0,6 Prozentpunkte.",
     {{"0,6 Prozentpunkte", 0.006, -1}}},
    {"a goal in millions with three decimals",
     "Der Umsatz stieg um 5 Prozent auf 3,423 Millionen Euro.",
     {{"5 Prozent", 0.05, 1, 3423000}}},
    {"vom Hundert", "Der Umsatz nahm um 3,1 v. H. zu.", {{"3,1 v. H.", 0.031, 1}}},
    {"a growth rate stated by a verb of being",
     "Die Zuwachsrate der Exporte lag bei 4,1 Prozent.",
     {{"4,1 Prozent", 0.041, 1}}},
    {"a growth noun a passive estimates",
     "Das Wachstum wird für 2024 auf 3 % geschätzt.",
     {{"3%", 0.03, 1}}},
    {"an inflation rate stated so is a level", "Die Inflationsrate lag bei 2,1 Prozent.", {}},
    {"expandieren",
     "Die Wirtschaft dürfte real um 1,5 Prozent expandieren.",
     {{"1,5 Prozent", 0.015, 1}}},
    {"a participle of a particle verb",
     "Die Liberalen sind bei der Wahl von 31 auf 22 Prozent abgesackt.",
     {{"", 0.09, -1, 0.22}}},
    {"a level with a signed change in parentheses",
     "Die Bank erzielte einen Überschuss von 210 Millionen Euro (- 12 %).",
     {{"12%", 0.12, -1, 210000000}}},
    {"the goal before a was-clause with the change",
     "Der Import betrug nur noch 4,7 Mrd., was einem Minus von 3,8 % entspricht.",
     {{"3,8%", 0.038, -1, 4700000000}}},
    {"the goal of the verb before a change noun beside it",
     "Der Export sank auf 4,7 Mrd., ein Minus von 3,8 %.",
     {{"3,8%", 0.038, -1, 4700000000}}},
};

// Short form of a record for failure messages, with "-" where the value or the polarity is
// missing.
std::string describe(const Expression& record) {
  return "'" + record.percent.string() + "' " +
         (record.percent_value ? std::to_string(record.percent_value->value()) : "-") + " " +
         (record.polarity ? std::to_string(*record.polarity) : "-");
}

TEST(ReportForms, GiveTheChangesAReaderSees) {
  std::string why;
  const auto pipeline = testing::shipped_pipeline(why);
  if (!pipeline) GTEST_SKIP() << "no German model: " << why;
  for (const auto& c : form_cases) {
    const std::vector<Expression> records = pipeline->text_records(c.text);
    // Gathered before the count is checked, so that a mismatch shows which records came instead of
    // just two numbers.
    std::string found;
    for (const auto& record : records) found += describe(record) + "; ";
    // Fatal because the loop below uses the same index in both lists. It ends the whole test, so
    // the forms after a failing one are not tried until it is mended.
    ASSERT_EQ(records.size(), c.records.size()) << c.form << ": " << found;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const Expression& record = records[i];
      const Found& expected = c.records[i];
      EXPECT_EQ(record.percent.string(), expected.percent) << c.form;
      ASSERT_TRUE(record.percent_value) << c.form;
      // Compared without its sign, as the table holds magnitudes and the direction is checked
      // through polarity on the next line.
      EXPECT_NEAR(std::abs(record.percent_value->value()), expected.value, 1e-9) << c.form;
      // The polarity of a record is optional, and a missing one is unequal to any number, so it
      // fails here too.
      EXPECT_EQ(record.polarity, expected.polarity) << c.form;
      if (expected.goal) {
        ASSERT_TRUE(record.goal_level_value) << c.form;
        // The tolerance grows with the goal, which ranges from 0.22 to 4700000000: one millionth
        // allows 4700 for the largest and 0.00000022 for the smallest. A fixed bound could not
        // suit both.
        EXPECT_NEAR(record.goal_level_value->value(), *expected.goal, 1e-6 * *expected.goal)
            << c.form;
      }
    }
  }
}

}  // namespace
}  // namespace quantivo
