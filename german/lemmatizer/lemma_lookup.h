#pragma once

// The lemmatiser's form → lemma table (de_lemma_lookup), stored over the
// full-form dictionary's forms: nearly all of its forms are in the dictionary
// too, so a form is found by its number there. A bit per dictionary form says
// whether the table has it, and the forms it has keep, in their order, a byte
// naming the edit script from form to lemma: one of the 255 most common
// scripts, or 255, whose script number sits in a short list of exceptions
// searched by the form's rank. The few forms the dictionary lacks sit in a
// small dictionary of their own.
//
// Built at training time (german/training/lemma_lookup_builder.h) for one dictionary; the file
// records the dictionary's fingerprint, and reading refuses a table made for
// another one. Read-only once built: any number of threads may look up.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "german/lemmatizer/lexicon.h"
#include "german/model/model_image.h"

namespace german {

// A table's storage while it is built (then the table's own).
struct LemmaLookupTables {
  std::uint64_t lexicon_fingerprint = 0;
  std::vector<std::uint64_t> marks;
  std::vector<std::uint32_t> ranks;
  std::vector<std::uint8_t> script_codes;
  std::vector<std::uint32_t> rare_ranks;  // ranks of the forms of code 255, ascending
  std::vector<std::uint32_t> rare_scripts;
  std::vector<char> script_blob;
  std::vector<std::uint32_t> script_offsets = {0};
};

class LemmaLookup {
 public:
  // An empty table.
  LemmaLookup();
  // A table over tables its builder laid out, the forms outside the dictionary in `others`.
  LemmaLookup(std::shared_ptr<const LemmaLookupTables> tables, Lexicon others);

  void write(ModelImageWriter& out) const;
  // The tables stay in the image, which the table keeps alive. Throws
  // std::runtime_error when they are inconsistent or made for another dictionary.
  static LemmaLookup read(ModelImage& in, std::shared_ptr<const ModelImage> image,
                          const Lexicon& lexicon);

  // The lemma of `form`; none when the table lacks it. `lexicon` is the one it was built for.
  std::optional<std::string> lemma(std::string_view form, const Lexicon& lexicon) const;
  std::size_t size() const;

 private:
  void check_consistent(const Lexicon& lexicon) const;

  std::uint64_t lexicon_fingerprint_ = 0;
  std::span<const std::uint64_t> marks_;         // bit i: the table has dictionary form i
  std::span<const std::uint32_t> ranks_;         // marked forms before each word of marks_
  std::span<const std::uint8_t> script_codes_;   // per marked form, in form order: a script or 255
  std::span<const std::uint32_t> rare_ranks_;    // the marked forms of code 255 …
  std::span<const std::uint32_t> rare_scripts_;  // … and their scripts
  std::span<const char> script_blob_;            // script k: [offsets[k], offsets[k + 1])
  std::span<const std::uint32_t> script_offsets_;
  Lexicon others_;                     // forms the dictionary lacks, of class "OTHER"
  std::shared_ptr<const void> owner_;  // what the spans point into
};

}  // namespace german
