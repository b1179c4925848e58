/*
 * Checks the scripts that turn a word form into its lemma, in both directions. A script is one
 * byte saying how many bytes to cut from the form's end, followed by the text to append. The tests
 * first compare encoded scripts with expected ones, then round-trip pairs through encoding and
 * applying, and finally apply scripts to forms they do not fit.
 */
#include "german/lemmatizer/edit_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace german {
namespace {

// The count goes into a single char, so cut must lie in 0 to 255. For example, script(6, "aus") on
// the 7 bytes of "Häuser" leaves "H" and gives "Haus".
std::string script(int cut, const std::string& appended) {
  return std::string(1, static_cast<char>(cut)) + appended;
}

TEST(EditScriptTest, KeepsTheLongestPrefixEndingOnACharacter) {
  const struct {
    const char* form;
    const char* lemma;
    std::string script;
  } cases[] = {
      {"Häuser", "Haus", script(6, "aus")},  // "ä" and "a" share only "H"
      {"stiegen", "steigen", script(5, "eigen")},
      {"Männer", "Mann", script(6, "ann")},
      {"Kurse", "Kurs", script(1, "")},
      {"Kurs", "Kurs", script(0, "")},
      {"übel", "üble", script(2, "le")},
      // "ä" (C3 A4) and "ö" (C3 B6) share a first byte that is no character.
      {"Bär", "Bö", script(3, "ö")},
  };
  // Each pair shares at least one whole character, so requiring a shared prefix changes nothing
  // here.
  for (const auto& c : cases)
    for (auto prefix : {SharedPrefix::optional, SharedPrefix::required})
      EXPECT_EQ(edit_script(c.form, c.lemma, prefix), c.script) << c.form << " " << c.lemma;
}

TEST(EditScriptTest, NothingSharedOrTooLongACut) {
  EXPECT_EQ(edit_script("war", "sein", SharedPrefix::required), std::nullopt);
  EXPECT_EQ(edit_script("bin", "sein", SharedPrefix::required), std::nullopt);
  EXPECT_EQ(edit_script("bin", "sein", SharedPrefix::optional), script(3, "sein"));
  // Only the byte C3 is shared, which is no whole character, so all three bytes of "äh" are cut.
  EXPECT_EQ(edit_script("äh", "öh", SharedPrefix::optional), script(3, "öh"));
  // The form has 257 bytes and shares only "x", so the cut would be 256, one more than a byte can
  // hold.
  std::string long_form = "x" + std::string(256, 'a');
  for (auto prefix : {SharedPrefix::optional, SharedPrefix::required})
    EXPECT_EQ(edit_script(long_form, "xb", prefix), std::nullopt);
  // Nothing is shared here, but a cut of 255 still just fits.
  EXPECT_EQ(edit_script(std::string(255, 'a'), "xb", SharedPrefix::optional), script(255, "xb"));
}

TEST(EditScriptTest, ApplyingGivesTheLemmaBack) {
  for (auto [form, lemma] : {std::pair{"Häuser", "Haus"},
                             {"stiegen", "steigen"},
                             {"bin", "sein"},
                             {"Kurs", "Kurs"},
                             {"Bär", "Bö"}}) {
    auto encoded = edit_script(form, lemma, SharedPrefix::optional);
    ASSERT_TRUE(encoded) << form;
    for (auto cut : {Cut::at_most_whole_form, Cut::shorter_than_form}) {
      auto decoded = apply_edit_script(form, *encoded, cut);
      // form and lemma are char pointers; the std::string makes this compare the text, not the
      // addresses.
      if (cut == Cut::shorter_than_form && std::string(lemma) == "sein")
        EXPECT_EQ(decoded, std::nullopt) << "the whole form is cut";
      else
        EXPECT_EQ(decoded, lemma) << form;
    }
  }
}

TEST(EditScriptTest, CutLongerThanTheForm) {
  // A cut of 5 on two bytes either stops at the whole form, leaving just the appended "x", or
  // gives no lemma, depending on the mode.
  EXPECT_EQ(apply_edit_script("ab", script(5, "x"), Cut::at_most_whole_form), "x");
  EXPECT_EQ(apply_edit_script("ab", script(5, "x"), Cut::shorter_than_form), std::nullopt);
  EXPECT_EQ(apply_edit_script("ab", script(2, "x"), Cut::shorter_than_form), std::nullopt);
  EXPECT_EQ(apply_edit_script("ab", script(1, "x"), Cut::shorter_than_form), "ax");
}

// A script learned on another word must not cut into a character: three bytes
// off "hätt" would leave half of its "ä" and a lemma that is not UTF-8.
TEST(EditScriptTest, ACutInsideACharacterGivesNoLemma) {
  for (Cut cut : {Cut::at_most_whole_form, Cut::shorter_than_form}) {
    EXPECT_EQ(apply_edit_script("hätt", script(3, "eten"), cut), std::nullopt);
    // "hätt" has five bytes, so cutting 2 keeps "hä" and cutting 4 keeps "h"; both end on a whole
    // character.
    EXPECT_EQ(apply_edit_script("hätt", script(2, "en"), cut), "häen");
    EXPECT_EQ(apply_edit_script("hätt", script(4, "aben"), cut), "haben");
  }
}

}  // namespace
}  // namespace german
