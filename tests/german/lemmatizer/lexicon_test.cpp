/*
 * Takes tab-separated lines of form, lemma and tag, compiles them into a Lexicon and asks it for
 * class masks, lemmas, readings and sorted positions. One sample dictionary and one set of
 * expectations serve three routes, compiled directly, saved and loaded, and packed with xz, so
 * that they must all answer alike. Other tests cover the mapping from tags to classes, an empty
 * lexicon, a shortened file and a large set of forms with many near misses.
 */
#include "german/lemmatizer/lexicon.h"

#include <gtest/gtest.h>
#include <lzma.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "german/training/lexicon_compiler.h"

namespace german {
namespace {

// The process id in the name keeps test processes that run side by side from overwriting each
// other's files.
std::filesystem::path temp_file(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quantivo_lexicon_" + std::to_string(getpid()) + "_" + name);
}

std::string name_of(int id) { return lexicon_class_names().at(id); }

TEST(LexiconClass, MapsDictionaryTagsToCoarseClasses) {
  // The pairs show which parts of a tag count. Case, number and gender are dropped, an adjective
  // or participle without PRD becomes ATT, and a verb with a person becomes FIN, so
  // VER:AUX:3:SIN:PRÄ gives VER:AUX:FIN. A combination without a class of its own, such as
  // VER:AUX:EIZ, goes to OTHER and not to a similar class.
  const std::pair<const char*, const char*> cases[] = {
      {"SUB:NOM:PLU:FEM", "SUB"},
      {"SUB:AKK:SIN:MAS:ADJ", "SUB:ADJ"},
      {"SUB:DAT:SIN:NEU:INF", "SUB:INF"},
      {"EIG:DAT:SIN:MAS:ART:COU", "EIG"},
      {"ADJ:PRD:GRU", "ADJ:PRD"},
      {"ADJ:AKK:PLU:FEM:ATT:GRU:DEF", "ADJ:ATT"},
      {"PA2:PRD:GRU:VER", "PA2:PRD"},
      {"PA1:NOM:SIN:MAS:GRU:DEF:VER", "PA1:ATT"},
      {"VER:3:SIN:PRT:NON", "VER:FIN"},
      {"VER:INF:SFT", "VER:INF"},
      {"VER:PA2:NON", "VER:PA2"},
      {"VER:EIZ:NON", "VER:EIZ"},
      {"VER:IMP:SIN:NON", "VER:IMP"},
      {"VER:AUX:3:SIN:PRÄ", "VER:AUX:FIN"},
      {"VER:AUX:PA2", "VER:AUX:PA2"},
      {"VER:MOD:1:PLU:KJ2", "VER:MOD:FIN"},
      {"VER:MOD:INF", "VER:MOD:INF"},
      {"ART:DEF:NOM:SIN:MAS", "ART:DEF"},
      {"PRO:DEM:AKK:SIN:NEU:B/S", "PRO:DEM"},
      {"PRO:POS:NOM:SIN:MAS:BEG", "PRO:POS:BEG"},
      {"PRO:IND:DAT:PLU:NEU:STV", "PRO:IND:STV"},
      {"PRO:PER:DAT:SIN:ALG:2:B", "PRO:PER"},
      {"PRO:REF:AKK:SIN:ALG", "PRO:REF"},
      {"PRP:LOK+TMP:DAT", "PRP"},
      {"KON:UNT", "KON:UNT"},
      {"ADV:LOK+PRO", "ADV:PRO"},
      {"ADV:TMP", "ADV"},
      {"NEG", "NEG"},
      {"ZAL", "ZAL"},
      {"ZUS", "ZUS"},
      {"ABK:Milliarde:SUB", "ABK:SUB"},
      {"ABK:wort=zirka:PAR", "ABK"},
      {"XYZ:1", "OTHER"},
      {"VER:AUX:EIZ", "OTHER"},
  };
  for (auto [tag, name] : cases) EXPECT_EQ(name_of(lexicon_class_of(tag)), name) << tag;
  EXPECT_LE(lexicon_class_names().size(), 64u);  // classes are bits of a 64-bit mask
  // An unknown name gives -1, so an id must be checked before it is used as a shift count;
  // shifting by a negative number is undefined.
  EXPECT_EQ(lexicon_class_id("no such class"), -1);
}

// A hand-made dictionary: forms that share prefixes (front coding), more forms
// than one block, several readings and classes per form, a comment and junk.
std::string sample_dictionary() {
  // The comment line holds a complete entry behind its #, so it can only be skipped because of
  // that sign.
  std::string text =
      "#stieg\tsteigen\tVER:1:SIN:PRT:NON -- comment line\n"
      "Frauen\tFrau\tSUB:NOM:PLU:FEM\n"
      "Frauen\tFrau\tSUB:DAT:PLU:FEM\n"
      "stieg\tsteigen\tVER:3:SIN:PRT:NON\n"
      "gefallen\tgefallen\tVER:INF:NON\n"
      "gefallen\tgefallen\tVER:PA2:NON\n"
      "gefallen\tfallen\tVER:PA2:NON\n"
      "gefallen\tgefallen\tPA2:PRD:GRU:VER\n"
      "größere\tgroß\tADJ:NOM:SIN:FEM:KOM:DEF\n"
      "broken line without tabs\n"
      "\n";
  // These 40 forms join the four distinct ones above, which makes 44.
  for (int i = 0; i < 40; ++i)
    text += "Haus" + std::to_string(i) + "es\tHaus" + std::to_string(i) + "\tSUB:GEN:SIN:NEU\n";
  return text;
}

void expect_sample_readings(const Lexicon& lexicon) {
  // The size counts distinct forms, not lines: Frauen has two lines and gefallen four, while the
  // comment, the broken line and the blank line add nothing.
  EXPECT_EQ(lexicon.size(), 44u);
  int sub = lexicon_class_id("SUB"), fin = lexicon_class_id("VER:FIN");
  int inf = lexicon_class_id("VER:INF"), pa2 = lexicon_class_id("VER:PA2");
  int pa2_prd = lexicon_class_id("PA2:PRD"), adj = lexicon_class_id("ADJ:ATT");
  EXPECT_EQ(lexicon.classes("Frauen"), std::uint64_t{1} << sub);
  // Four lines give three bits, because the two VER:PA2 lines differ only in their lemma.
  EXPECT_EQ(lexicon.classes("gefallen"),
            (std::uint64_t{1} << inf) | (std::uint64_t{1} << pa2) | (std::uint64_t{1} << pa2_prd));
  EXPECT_EQ(lexicon.lemma("Frauen", std::vector{sub}), "Frau");
  EXPECT_EQ(lexicon.lemma("stieg", std::vector{fin}), "steigen");
  EXPECT_EQ(lexicon.lemma("größere", std::vector{adj}), "groß");
  EXPECT_EQ(lexicon.lemma("Haus17es", std::vector{sub}), "Haus17");
  EXPECT_EQ(lexicon.lemma("Haus39es", std::vector{sub}), "Haus39");
  // The first class given that has a reading wins.
  EXPECT_EQ(lexicon.lemma("stieg", std::vector{sub, fin}), "steigen");
  // A known form without a reading in the classes asked for gives no lemma at all, not one from
  // another class.
  EXPECT_EQ(lexicon.lemma("stieg", std::vector{sub}), std::nullopt);
  // Both participle readings kept, in dictionary order; duplicates dropped.
  auto readings = lexicon.readings("gefallen");
  std::vector<std::string> pa2_lemmas;
  for (const auto& r : readings)
    if (r.class_id == pa2) pa2_lemmas.push_back(r.lemma);
  EXPECT_EQ(pa2_lemmas, (std::vector<std::string>{"gefallen", "fallen"}));
  // The four lines for gefallen differ from each other in class or lemma, so none of them is
  // dropped as a duplicate.
  EXPECT_EQ(readings.size(), 4u);
  // Lookups are exact; comments and unknown spellings give nothing.
  for (const char* missing : {"frauen", "FRAUEN", "Frau", "Haus", "Haus17", "", "zzz", "#stieg"})
    EXPECT_EQ(lexicon.classes(missing), 0u) << missing;
  EXPECT_TRUE(lexicon.readings("Stieg").empty());
}

TEST(Lexicon, CompilesTextAndLooksUpReadings) {
  expect_sample_readings(compile_lexicon_text(sample_dictionary()));
}

TEST(Lexicon, SaveAndLoadKeepEveryReading) {
  auto path = temp_file("roundtrip.bin");
  // The compiled lexicon is a temporary that is gone after this statement, so the loaded one can
  // only answer from the file.
  compile_lexicon_text(sample_dictionary()).save(path);
  expect_sample_readings(Lexicon::load(path));
  std::filesystem::remove(path);
}

TEST(Lexicon, ReadsXzCompressedDictionary) {
  std::string text = sample_dictionary();
  // The bound is liblzma's worst case for encoding in a single call, so the output buffer cannot
  // be too small.
  std::string packed(lzma_stream_buffer_bound(text.size()), '\0');
  // Encoding starts at this offset and moves it forward, so it must begin at 0 and ends as the
  // compressed length. Only that many bytes are written to the file, not the whole buffer.
  std::size_t size = 0;
  ASSERT_EQ(lzma_easy_buffer_encode(
                6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()),
                text.size(), reinterpret_cast<std::uint8_t*>(packed.data()), &size, packed.size()),
            LZMA_OK);
  auto path = temp_file("dict.tsv.xz");
  // The stream is a temporary, so the file is flushed and closed before compile_lexicon opens it.
  std::ofstream(path, std::ios::binary).write(packed.data(), static_cast<std::streamsize>(size));
  expect_sample_readings(compile_lexicon(path));
  // Opening for output empties the file first, so nothing of the valid archive is left.
  std::ofstream(path, std::ios::binary) << "not xz at all";
  EXPECT_THROW(compile_lexicon(path), std::runtime_error);
  std::filesystem::remove(path);
  EXPECT_THROW(compile_lexicon(path), std::runtime_error);
}

TEST(Lexicon, EmptyLexiconFindsNothing) {
  Lexicon lexicon = compile_lexicon_text("");
  EXPECT_EQ(lexicon.size(), 0u);
  EXPECT_EQ(lexicon.classes("Haus"), 0u);
}

TEST(Lexicon, TruncatedFileIsRejected) {
  auto path = temp_file("truncated.bin");
  compile_lexicon_text(sample_dictionary()).save(path);
  // The start of the file stays intact, so load has to notice the missing end.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 10);
  EXPECT_THROW(Lexicon::load(path), std::runtime_error);
  std::filesystem::remove(path);
}

TEST(Lexicon, FindsEveryFormAcrossManyBlocksAndNothingBetween) {
  // Thousands of forms in blocks of sixteen, many of them sharing their first
  // eight bytes across block borders ("Umsatzsteuer..."), some short, some a
  // prefix of others, some sharing or adding more than fifteen bytes (whose
  // lengths take more than one byte): each is found with its own lemma and
  // its number in sorted order, and the strings between, before and after
  // them are not.
  std::string text;
  std::vector<std::string> forms;
  for (int i = 0; i < 700; ++i) {
    forms.push_back("Umsatzsteuer" + std::to_string(i));
    forms.push_back("U" + std::to_string(i));
    forms.push_back("Ums" + std::to_string(i * 7) + "ä");
    if (i % 3 == 0) forms.push_back("Umsatzsteuervoranmeldungszeiträume" + std::to_string(i));
  }
  forms.push_back("Umsatz");
  forms.push_back("Umsatzsteuer");
  // The lemma is the form plus an x, so a lookup that lands on a neighbouring form shows up as a
  // wrong lemma.
  for (const auto& form : forms) text += form + "\t" + form + "x\tSUB:NOM:SIN:MAS\n";
  auto path = temp_file("many.bin");
  compile_lexicon_text(text).save(path);
  Lexicon lexicon = Lexicon::load(path);
  // 700 rounds add three forms each, 234 of them a fourth, and two more follow: 2,336 in all. The
  // forms must stay distinct, or the lexicon would count fewer than the vector.
  EXPECT_EQ(lexicon.size(), forms.size());
  const int sub[] = {lexicon_class_id("SUB")};
  for (const auto& form : forms) ASSERT_EQ(lexicon.lemma(form, sub), form + "x") << form;
  // std::string compares bytes as unsigned values, so ä sorts after the ASCII letters. The index
  // of a form is its position in this byte order.
  std::sort(forms.begin(), forms.end());
  for (std::size_t k = 0; k < forms.size(); ++k) ASSERT_EQ(lexicon.index(forms[k]), k) << forms[k];
  // The numbers stop at 699, and the long form exists only for multiples of three, so 7000 and 1
  // are missing there. Other entries cut a stored form short or add a letter to it. The empty
  // string sorts before the stored forms and \xff\xff after them.
  for (const char* absent :
       {"", "A", "Umsatzsteuer7000", "Umsatzsteuervoranmeldungszeiträume1", "Umsatzsteuer1a",
        "Umsatzsteue", "U7000", "Umsat", "Ums3", "Zeit", "\xff\xff"})
    EXPECT_EQ(lexicon.classes(absent), 0u) << absent;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace german
