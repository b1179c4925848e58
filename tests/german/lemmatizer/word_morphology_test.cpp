/*
 * Decodes case, number and person from dictionary tags into one Morphology value, first tag by
 * tag, then folded over the readings of a form in a lexicon and in its reloaded copy. At the end
 * sentence_morphology looks up the words of a sentence and tries other spellings where a word
 * itself is not found.
 */
#include "german/lemmatizer/word_morphology.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "german/lemmatizer/lexicon.h"
#include "german/training/lexicon_compiler.h"

namespace german {
namespace {

TEST(WordMorphology, ReadsCaseNumberAndPersonFromDictionaryTags) {
  struct Case {
    const char* tag;
    unsigned cases, numbers, persons;
  };
  // The fields are bit sets. Number 1 is singular, 2 plural and 3 both. A person takes bit 2 *
  // (person - 1), plus one for the plural, so third singular is bit 4 and first plural bit 1.
  const Case table[] = {
      {"ART:DEF:DAT:SIN:MAS", kDative, 1, 0},
      {"SUB:AKK:PLU:FEM", kAccusative, 2, 0},
      {"EIG:GEN:SIN:MAS:ART:COU", kGenitive, 1, 0},
      {"ADJ:NOM:PLU:NEU:GRU:DEF", kNominative, 2, 0},
      {"PRO:PER:DAT:SIN:ALG:2:B", kDative, 1, 0},  // a pronoun's person is not a verb's
      {"PRP:TMP+MOD+CAU:DAT", kDative, 3, 0},      // governed case, either number
      {"VER:3:SIN:PRT:NON", 0, 0, 1u << 4},
      {"VER:AUX:1:PLU:PRÄ", 0, 0, 1u << 1},
      {"VER:MOD:2:SIN:KJ2", 0, 0, 1u << 2},
      {"VER:INF:NON", 0, 0, 0},
      {"VER:IMP:SIN:NON", 0, 0, 0},
      {"ADV:TMP", 0, 0, 0},
      {"ADJ:PRD:GRU", 0, 0, 0},
  };
  for (const Case& c : table) {
    Morphology m = morphology_of_tag(c.tag);
    EXPECT_EQ(cases(m), c.cases) << c.tag;
    EXPECT_EQ(numbers(m), c.numbers) << c.tag;
    EXPECT_EQ(persons(m), c.persons) << c.tag;
  }
}

TEST(WordMorphology, LexiconFoldsAllReadingsOfAFormAndKeepsThemInItsFile) {
  Lexicon lexicon = compile_lexicon_text(
      "den\tder\tART:DEF:AKK:SIN:MAS\n"
      "den\tder\tART:DEF:DAT:PLU:FEM\n"
      "Umsatz\tUmsatz\tSUB:NOM:SIN:MAS\n"
      "Umsatz\tUmsatz\tSUB:DAT:SIN:MAS\n"
      "Plus\tPlus\tSUB:AKK:SIN:NEU\n"
      "stiegen\tsteigen\tVER:3:PLU:PRT:NON\n"
      "stiegen\tsteigen\tVER:1:PLU:PRT:NON\n");
  auto path = std::filesystem::temp_directory_path() /
              ("quantivo_morphology_" + std::to_string(getpid()) + ".bin");
  lexicon.save(path);
  Lexicon loaded = Lexicon::load(path);
  // The file goes before the first lookup, so the loaded lexicon must not need its path again.
  std::filesystem::remove(path);
  for (const Lexicon* l : {&lexicon, &loaded}) {
    EXPECT_EQ(cases(l->morphology("den")), kAccusative | kDative);
    // Readings are joined by OR: singular 1 and plural 2 give 3. Which case belonged to which
    // number is lost.
    EXPECT_EQ(numbers(l->morphology("den")), 3u);
    EXPECT_EQ(cases(l->morphology("Umsatz")), kNominative | kDative);
    EXPECT_EQ(persons(l->morphology("stiegen")), (1u << 5) | (1u << 1));
    EXPECT_EQ(l->morphology("unbekannt"), 0);
  }
  // Sentence starts fall back to the lower-cased form, compounds to their last part.
  auto words = sentence_morphology(lexicon, {"Den", "Umsatz-Plus", "Umsatz", "xyz-", "-"});
  EXPECT_EQ(words[0], lexicon.morphology("den"));
  EXPECT_EQ(words[1], lexicon.morphology("Plus"));
  EXPECT_EQ(words[2], lexicon.morphology("Umsatz"));
  // Nothing follows the hyphen in these two words, so the search for a last part must cope with an
  // empty string.
  EXPECT_EQ(words[3], 0);
  EXPECT_EQ(words[4], 0);
}

}  // namespace
}  // namespace german
