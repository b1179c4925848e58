/*
 * Checks how article text appears in logs: by default as a summary of length and hash, in full
 * only when an environment variable asks for it.
 */
#include "base/log_redaction.h"

#include <gtest/gtest.h>

#include "support/scoped_environment.h"

namespace quantivo {
namespace {

TEST(LogRedactionTest, FullTextOnlyWhenTheEnvironmentAsksForIt) {
  const struct {
    const char* value;
    bool full;
  } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
  for (const auto& c : cases) {
    testing::ScopedEnvironment variable(log_text_variable, c.value);
    EXPECT_EQ(logs_full_text(), c.full) << (c.value ? c.value : "unset");
    EXPECT_EQ(logged_text("Der Umsatz stieg.\n"),
              c.full ? "Der Umsatz stieg.\n" : text_summary("Der Umsatz stieg.\n"));
  }
}

TEST(LogRedactionTest, SummaryIsLengthAndFnv1aHash) {
  // With no bytes to mix in, FNV-1a returns its 32-bit starting value, 811c9dc5; the other
  // constants pin the byte order and the multiplication.
  EXPECT_EQ(text_summary(""), "[0 bytes, hash 811c9dc5]");
  EXPECT_EQ(text_summary("a"), "[1 bytes, hash e40c292c]");
  EXPECT_EQ(text_summary("foobar"), "[6 bytes, hash bf9cf968]");
  EXPECT_EQ(text_summary("Zürich"), text_summary("Zürich"));
  EXPECT_NE(text_summary("Zürich"), text_summary("Zurich"));
}

}  // namespace
}  // namespace quantivo
