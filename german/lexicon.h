#pragma once

// The full-form dictionary (german-pos-dict.tsv.xz) compiled into a compact,
// read-only structure: for a word form, the coarse dictionary classes it can
// have (a bit mask, used by the tagger as features) and its lemma in each class
// (used by the lemmatiser).
//
//   Lexicon lexicon = Lexicon::compile(data_dir / "lexicon/german-pos-dict.tsv.xz");
//   lexicon.save(model_dir / "lexicon.bin");     // at training time
//   Lexicon lexicon = Lexicon::load(model_dir / "lexicon.bin");  // at run time
//   std::uint64_t mask = lexicon.classes("stieg");   // 0: not in the dictionary
//   lexicon.lemma("stieg", {verb_fin_class})       // "steigen"
//
// Forms are looked up exactly (case-sensitive); callers try other spellings.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "german/model_file.h"
#include "german/word_morphology.h"

namespace german {

// The coarse classes, in bit order. A dictionary tag such as
// "VER:3:SIN:PRT:NON" becomes "VER:FIN"; "OTHER" takes the rest.
const std::vector<std::string>& lexicon_class_names();
// Class id of a dictionary tag (an index into lexicon_class_names()).
int lexicon_class_of(std::string_view tag);
// Class id of a class name, or -1.
int lexicon_class_id(std::string_view name);

struct LexiconReading {
  int class_id;
  std::string lemma;
};

class Lexicon {
 public:
  // Reads the xz-compressed "form<TAB>lemma<TAB>tag" lines; lines starting with
  // '#' are comments. Throws std::runtime_error when the file cannot be read.
  static Lexicon compile(const std::filesystem::path& tsv_xz);
  // The same from text that is already in memory (tests).
  static Lexicon compile_text(std::string_view text);

  void save(const std::filesystem::path& path) const;
  static Lexicon load(const std::filesystem::path& path);
  // The same tables as part of another component's model file.
  void write(ModelWriter& out) const;
  static Lexicon read(ModelReader& in);

  std::size_t size() const { return form_lists_.size(); }

  // Bit mask of the classes of a form; 0 when the form is unknown.
  std::uint64_t classes(std::string_view form) const;
  // Case, number and person over all readings of a form; 0 when unknown or
  // when the tables came without them (a component's embedded lookup table).
  Morphology morphology(std::string_view form) const;
  // Every (class, lemma) of a form, in dictionary order within each class.
  std::vector<LexiconReading> readings(std::string_view form) const;
  // Lemma of a form in the first of the given classes that has one.
  std::optional<std::string> lemma(std::string_view form, std::span<const int> class_ids) const;

 private:
  std::optional<std::uint32_t> find(std::string_view form) const;  // form index
  bool form_equals(std::uint32_t index, std::string_view form) const;
  void build_index();

  // Sorted forms, front-coded in blocks of kBlock: a block starts with a full
  // form; every other form stores the length of the prefix it shares with the
  // form before it and the rest.
  std::string form_blob_;
  std::vector<std::uint32_t> block_offsets_;
  std::vector<std::uint32_t> form_lists_;  // per form: its reading list
  // Reading lists shared by all forms with the same readings.
  std::vector<std::uint64_t> list_masks_;
  std::vector<std::uint32_t> list_offsets_;
  std::vector<std::uint32_t> list_entries_;  // class id << 24 | edit script id
  // Edit scripts from form to lemma: byte 0 = bytes to cut from the end of the
  // form, the rest is appended.
  std::vector<std::string> scripts_;
  // Built when compiled and stored with the tables: open addressing from a form's hash to its index
  // + 1 in the low 20 bits and 12 more bits of the hash above them, so that most mismatches are
  // rejected without decoding a form.
  std::vector<std::uint32_t> slots_;
  std::vector<Morphology> morphology_;  // per form; kept in the lexicon's own file only
};

}  // namespace german
