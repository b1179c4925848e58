#pragma once

// The full-form dictionary (german-pos-dict.tsv.xz) compiled into a compact,
// read-only structure: for a word form, the coarse dictionary classes it can
// have (a bit mask, used by the tagger as features) and its lemma in each class
// (used by the lemmatiser).
//
//   Lexicon lexicon = compile_lexicon(data_dir / "lexicon/german-pos-dict.tsv.xz");
//   lexicon.save(model_dir / "lexicon.bin");     // at training time (german/training)
//   Lexicon lexicon = Lexicon::load(model_dir / "lexicon.bin");  // at run time
//   std::uint64_t mask = lexicon.classes("stieg");   // 0: not in the dictionary
//   lexicon.lemma("stieg", {verb_fin_class})       // "steigen"
//
// Forms are looked up exactly (case-sensitive); callers try other spellings.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "german/lemmatizer/word_morphology.h"
#include "german/model/model_image.h"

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

// What forms share: their reading list and their case, number and person.
struct LexiconInfo {
  std::uint32_t list;
  Morphology morphology;
  std::uint16_t unused = 0;
};

struct LexiconTables;

class Lexicon {
 public:
  static constexpr std::size_t kLongestForm = 255;  // bytes; the compiler leaves longer forms out

  Lexicon() = default;
  // A dictionary over tables its compiler laid out (lexicon_tables.h); it keeps them alive.
  explicit Lexicon(std::shared_ptr<const LexiconTables> tables);

  void save(const std::filesystem::path& path) const;
  // Maps the file; throws std::runtime_error naming it when it is missing or damaged.
  static Lexicon load(const std::filesystem::path& path);
  // The same tables as part of another component's model file; the lexicon
  // keeps `image` alive and reads its tables in place.
  void write(ModelImageWriter& out) const;
  static Lexicon read(ModelImage& in, std::shared_ptr<const ModelImage> image);

  std::size_t size() const { return forms_; }
  // The form's number in [0, size()), the same for each load of one file; none when unknown.
  std::optional<std::size_t> index(std::string_view form) const;
  // Tells the tables of two lexicons apart (the same for the same forms in the same layout).
  std::uint64_t fingerprint() const { return fingerprint_; }
  // Bytes the tables take in the model file.
  std::size_t bytes() const;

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
  using Info = LexiconInfo;
  struct Found {
    std::size_t index;
    Info info;
  };
  std::optional<Found> find(std::string_view form) const;
  bool expand(std::string_view rest, char* out, std::size_t& length) const;
  int compare_rest(std::string_view rest, std::string_view form, std::size_t& matched) const;
  std::string block_head(std::size_t block) const;
  std::string_view script(std::uint32_t id) const;
  void check_consistent() const;

  // Sorted forms, front-coded in blocks of 32: a block starts with a full form;
  // every other form stores the length of the prefix it shares with the form
  // before it and the length of the rest (both in one byte when below 16, else
  // a marker byte and two varints), then the rest in byte-pair tokens, then
  // the number of its Info (a varint; the Infos that most forms share come first).
  // A lookup finds the block by binary search over the first eight bytes of
  // each block's first form (big-endian, so that they sort as the forms do).
  std::size_t forms_ = 0;
  std::uint64_t fingerprint_ = 0;  // the compiler's checksum of blob_
  std::span<const char> blob_;
  std::span<const std::uint32_t> block_offsets_;
  std::span<const std::uint64_t> block_keys_;
  std::span<const Info> infos_;  // what forms share: reading list and morphology
  // Reading lists shared by all forms with the same readings.
  std::span<const std::uint64_t> list_masks_;
  std::span<const std::uint32_t> list_offsets_;
  std::span<const std::uint32_t> list_entries_;  // class id << 24 | edit script id
  // Edit scripts from form to lemma: byte 0 = bytes to cut from the end of the
  // form, the rest is appended; script k is [script_offsets_[k], script_offsets_[k + 1]).
  std::span<const char> script_blob_;
  std::span<const std::uint32_t> script_offsets_;
  // Byte-pair tokens: byte b stands for token_blob_[token_offsets_[b], token_offsets_[b + 1])
  // when that is not empty (bytes that no form uses), else for itself.
  std::span<const char> token_blob_;
  std::span<const std::uint32_t> token_offsets_;
  std::shared_ptr<const void> owner_;  // what the spans point into
};

}  // namespace german
