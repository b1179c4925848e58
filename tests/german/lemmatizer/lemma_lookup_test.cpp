#include "german/lemmatizer/lemma_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "german/training/lemma_lookup_builder.h"
#include "german/training/lexicon_compiler.h"

namespace german {
namespace {

std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_lemma_lookup_" + std::to_string(getpid()) + "_" + name);
}

Lexicon dictionary(int forms) {
  std::string text;
  for (int i = 0; i < forms; ++i) text += "Form" + std::to_string(i) + "\tForm\tSUB:NOM:SIN:MAS\n";
  return compile_lexicon_text(text +
                              "Häuser\tHaus\tSUB:NOM:PLU:NEU\nging\tgehen\tVER:3:SIN:PRT:NON\n");
}

// Forms in the dictionary (across many words of the bit table) and outside it.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"Häuser", "Haus"},  {"ging", "gehen"},     {"Form7", "Formel"},     {"Form150", "Form"},
    {"Form151", "Form"}, {"Gewinne", "Gewinn"}, {"beliefen", "belaufen"}};

void expect_lemmas(const LemmaLookup& table, const Lexicon& lexicon) {
  EXPECT_EQ(table.size(), kEntries.size());
  for (const auto& [form, lemma] : kEntries) EXPECT_EQ(table.lemma(form, lexicon), lemma) << form;
  // In the dictionary but not the table, and in neither.
  for (const char* absent : {"Form8", "Form149", "Form152", "Haus", "Gewinn", ""})
    EXPECT_EQ(table.lemma(absent, lexicon), std::nullopt) << absent;
}

TEST(LemmaLookup, FindsFormsInAndOutsideTheDictionaryAfterSaving) {
  const Lexicon lexicon = dictionary(200);
  LemmaLookup built = build_lemma_lookup(kEntries, lexicon);
  expect_lemmas(built, lexicon);
  auto path = temp_file("table.bin");
  {
    ModelImageWriter out(path, "lemmatizer");
    built.write(out);
    out.finish();
  }
  auto image = ModelImage::open(path, "lemmatizer");
  expect_lemmas(LemmaLookup::read(*image, image, lexicon), lexicon);
  // The same table over another dictionary would give other forms' lemmas.
  auto again = ModelImage::open(path, "lemmatizer");
  EXPECT_THROW(LemmaLookup::read(*again, again, dictionary(201)), std::runtime_error);
  std::filesystem::remove(path);
}

TEST(LemmaLookup, FindsRareScriptsBeyondTheCommonOnes) {
  // 400 forms, each with a script of its own (and a few sharing one): past the
  // 255 most common ones, each form's script comes from the list of exceptions.
  const Lexicon lexicon = dictionary(500);
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 400; ++i) {
    std::string form = "Form" + std::to_string(i);
    entries.emplace_back(form, i % 50 == 0 ? "Form" : form + "-" + std::to_string(i));
  }
  LemmaLookup table = build_lemma_lookup(entries, lexicon);
  EXPECT_EQ(table.size(), entries.size());
  for (const auto& [form, lemma] : entries) ASSERT_EQ(table.lemma(form, lexicon), lemma) << form;
  EXPECT_EQ(table.lemma("Form450", lexicon), std::nullopt);
}

}  // namespace
}  // namespace german
