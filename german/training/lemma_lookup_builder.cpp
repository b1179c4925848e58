/*
 * Builds the table that leads from a word form to the edit script for its lemma. Forms in the
 * lexicon are stored by index, as a mark bit and a one-byte script code; the rest are compiled as
 * a small lexicon of their own. Codes are written in ascending index order, which the ranks depend
 * on.
 */
#include "german/training/lemma_lookup_builder.h"

#include <algorithm>
#include <bit>
#include <map>

#include "german/lemmatizer/edit_script.h"
#include "german/training/lexicon_compiler.h"

namespace german {
namespace {

constexpr std::uint32_t kRareCode = 255;  // scripts from the 256th on: in the list of exceptions

}  // namespace

LemmaLookup build_lemma_lookup(const std::vector<std::pair<std::string, std::string>>& entries,
                               const Lexicon& lexicon) {
  // Scripts by dictionary form; forms the dictionary lacks as dictionary lines.
  std::map<std::size_t, std::string> by_form;
  std::string others;
  for (const auto& [form, lemma] : entries) {
    auto script = edit_script(form, lemma, SharedPrefix::optional);
    // A pair that no script can describe is left out.
    if (!script) continue;
    // emplace() keeps the first script when a form appears twice.
    if (auto index = lexicon.index(form))
      by_form.emplace(*index, *script);
    else
      others += form + '\t' + lemma + "\tOTHER\n";
  }
  auto tables = std::make_shared<LemmaLookupTables>();
  if (!by_form.empty()) {
    tables->lexicon_fingerprint = lexicon.fingerprint();
    // One bit per lexicon form, rounded up: 130 forms need 3 words.
    tables->marks.assign((lexicon.size() + 63) / 64, 0);
    // Scripts numbered by how many forms use them, so that most take a byte.
    std::map<std::string, std::size_t> uses;
    for (const auto& [index, script] : by_form) ++uses[script];
    std::vector<std::pair<std::size_t, std::string>> order;
    for (const auto& [script, count] : uses) order.emplace_back(count, script);
    // Scripts used equally often keep the map's alphabetical order, so the numbering is
    // repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::map<std::string, std::uint32_t> ids;
    for (const auto& [count, script] : order) {
      ids.emplace(script, static_cast<std::uint32_t>(ids.size()));
      tables->script_blob.insert(tables->script_blob.end(), script.begin(), script.end());
      tables->script_offsets.push_back(static_cast<std::uint32_t>(tables->script_blob.size()));
    }
    for (const auto& [index, script] : by_form) {
      // Index 70 sets bit 6 of word 1.
      tables->marks[index / 64] |= std::uint64_t{1} << (index % 64);
      std::uint32_t id = ids.at(script);
      // Script 300 gets code 255, with its place among the codes and its real number listed apart.
      if (id >= kRareCode) {
        tables->rare_ranks.push_back(static_cast<std::uint32_t>(tables->script_codes.size()));
        tables->rare_scripts.push_back(id);
      }
      tables->script_codes.push_back(
          static_cast<std::uint8_t>(std::min<std::uint32_t>(id, kRareCode)));
    }
    // Each rank counts the marks before its word: words with 3 and 5 marks get 0 and 3.
    std::uint32_t marked = 0;
    for (std::uint64_t word : tables->marks) {
      tables->ranks.push_back(marked);
      marked += static_cast<std::uint32_t>(std::popcount(word));
    }
  }
  return LemmaLookup(std::move(tables), compile_lexicon_text(others));
}

}  // namespace german
