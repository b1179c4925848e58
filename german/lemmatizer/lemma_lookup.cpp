/*
 * Finds a form's lemma through the form's number in the full-form dictionary: a bit test, a count
 * of earlier marks and an edit script take the place of stored pairs of form and lemma. The spans
 * only view storage that owner_ keeps alive, either the builder's vectors or a model image.
 * Writing and reading pass through the same fields in the same order, and reading checks the
 * tables before handing them out, because the lookup indexes them without bounds checks. Forms
 * missing from the dictionary go to a small lexicon of their own.
 */
#include "german/lemmatizer/lemma_lookup.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "german/lemmatizer/edit_script.h"
#include "german/lemmatizer/lexicon_tables.h"

namespace german {
namespace {

constexpr std::uint8_t kRare = 255;  // the script is in the list of exceptions

}  // namespace

LemmaLookup::LemmaLookup() : others_(std::make_shared<const LexiconTables>()) {}

// The spans are taken from `tables` before it is moved into owner_, which the class declares last
// and so initialises last. Moving the pointer leaves the vectors where they are, so the spans stay
// valid.
LemmaLookup::LemmaLookup(std::shared_ptr<const LemmaLookupTables> tables, Lexicon others)
    : lexicon_fingerprint_(tables->lexicon_fingerprint),
      marks_(tables->marks),
      ranks_(tables->ranks),
      script_codes_(tables->script_codes),
      rare_ranks_(tables->rare_ranks),
      rare_scripts_(tables->rare_scripts),
      script_blob_(tables->script_blob),
      script_offsets_(tables->script_offsets),
      others_(std::move(others)),
      owner_(std::move(tables)) {}

void LemmaLookup::write(ModelImageWriter& out) const {
  out.u64(lexicon_fingerprint_);
  out.array(marks_);
  out.array(ranks_);
  out.array(script_codes_);
  out.array(rare_ranks_);
  out.array(rare_scripts_);
  out.array(script_blob_);
  out.array(script_offsets_);
  others_.write(out);
}

LemmaLookup LemmaLookup::read(ModelImage& in, std::shared_ptr<const ModelImage> image,
                              const Lexicon& lexicon) {
  LemmaLookup table;
  table.lexicon_fingerprint_ = in.u64();
  table.marks_ = in.array<std::uint64_t>();
  table.ranks_ = in.array<std::uint32_t>();
  table.script_codes_ = in.array<std::uint8_t>();
  table.rare_ranks_ = in.array<std::uint32_t>();
  table.rare_scripts_ = in.array<std::uint32_t>();
  table.script_blob_ = in.array<char>();
  table.script_offsets_ = in.array<std::uint32_t>();
  table.others_ = Lexicon::read(in, image);
  // `image` is given away here, so the lexicon above has to be read first.
  table.owner_ = std::move(image);
  table.check_consistent(lexicon);
  return table;
}

// Lookups trust the tables: every marked form has its script, every script lies in the blob.
void LemmaLookup::check_consistent(const Lexicon& lexicon) const {
  if (marks_.empty() && ranks_.empty() && script_codes_.empty() && rare_ranks_.empty() &&
      rare_scripts_.empty() && script_offsets_.size() == 1 && script_blob_.empty())
    return;  // an empty table fits any dictionary
  if (lexicon_fingerprint_ != lexicon.fingerprint())
    throw std::runtime_error("form-to-lemma table made for another dictionary");
  // One 64-bit word serves 64 forms, rounded up: 130 forms need (130 + 63) / 64 = 3 words.
  // Ascending offsets from 0 to the blob's size keep each script inside the blob.
  bool sound = marks_.size() == (lexicon.size() + 63) / 64 && ranks_.size() == marks_.size() &&
               !script_offsets_.empty() && script_offsets_.front() == 0 &&
               script_offsets_.back() == script_blob_.size() &&
               std::is_sorted(script_offsets_.begin(), script_offsets_.end());
  std::size_t marked = 0;
  for (std::size_t w = 0; sound && w < marks_.size(); ++w) {
    // Each rank must equal the marks counted so far: words with 3, 0 and 5 marks need the ranks 0,
    // 3 and 3, and then 8 script codes.
    sound = ranks_[w] == marked;
    marked += static_cast<std::size_t>(std::popcount(marks_[w]));
  }
  // A script must hold at least its cut byte, which apply_edit_script reads unasked. The sum is
  // made in std::size_t so that the largest 32-bit id does not wrap to 0 where that type is wider.
  auto known = [&](std::uint32_t id) {
    return id + std::size_t{1} < script_offsets_.size() &&
           script_offsets_[id + 1] > script_offsets_[id];
  };
  sound = sound && marked == script_codes_.size() && rare_ranks_.size() == rare_scripts_.size() &&
          std::is_sorted(rare_ranks_.begin(), rare_ranks_.end()) &&
          std::all_of(rare_scripts_.begin(), rare_scripts_.end(), known) &&
          std::all_of(script_codes_.begin(), script_codes_.end(),
                      [&](std::uint8_t code) { return code == kRare || known(code); });
  if (!sound) throw std::runtime_error("form-to-lemma table: damaged");
}

std::optional<std::string> LemmaLookup::lemma(std::string_view form, const Lexicon& lexicon) const {
  // A form the dictionary has is settled in this branch: without a mark it has no lemma, and
  // others_ is not asked.
  if (auto index = lexicon.index(form)) {
    if (marks_.empty()) return std::nullopt;
    std::uint64_t word = marks_[*index / 64];
    std::uint64_t bit = std::uint64_t{1} << (*index % 64);
    if (!(word & bit)) return std::nullopt;
    // Form 130 is bit 2 of word 2. If that word is binary 101 and its rank is 40, the mask 011
    // leaves one earlier mark, so the form's rank is 41.
    std::size_t rank =
        ranks_[*index / 64] + static_cast<std::size_t>(std::popcount(word & (bit - 1)));
    std::uint32_t id = script_codes_[rank];
    if (id == kRare) {
      // The list is sorted by rank, so a binary search finds the entry; its position also selects
      // the script number, which may lie above 254.
      auto at = std::lower_bound(rare_ranks_.begin(), rare_ranks_.end(), rank);
      if (at == rare_ranks_.end() || *at != rank) return std::nullopt;
      id = rare_scripts_[static_cast<std::size_t>(at - rare_ranks_.begin())];
    }
    std::string_view script(script_blob_.data() + script_offsets_[id],
                            script_offsets_[id + 1] - script_offsets_[id]);
    return apply_edit_script(form, script, Cut::at_most_whole_form);
  }
  static const std::vector<int> other = {lexicon_class_id("OTHER")};
  return others_.lemma(form, other);
}

std::size_t LemmaLookup::size() const { return script_codes_.size() + others_.size(); }

}  // namespace german
