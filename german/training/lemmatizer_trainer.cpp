#include "german/training/lemmatizer_trainer.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "german/lemmatizer/edit_script.h"
#include "german/lemmatizer/lemma_endings.h"
#include "german/training/lexicon_compiler.h"

namespace german {
namespace {

constexpr int kRuleSupport = 2;  // gold pairs a suffix rule needs

std::string read_gzip(const std::filesystem::path& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("lemmatizer: cannot open " + path.string());
  std::string text;
  char buffer[1 << 16];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0) text.append(buffer, got);
  bool failed = got < 0;
  gzclose(file);
  if (failed) throw std::runtime_error("lemmatizer: " + path.string() + " is not valid gzip data");
  return text;
}

// The lookup table as dictionary lines of class "OTHER".
Lexicon compile_lookup_table(const std::filesystem::path& path) {
  nlohmann::json table;
  try {
    table = nlohmann::json::parse(read_gzip(path));
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error("lemmatizer: " + path.string() + ": " + error.what());
  }
  if (!table.is_object())
    throw std::runtime_error("lemmatizer: " + path.string() + " is no object");
  std::string lines;
  for (const auto& [form, lemma] : table.items()) {
    if (!lemma.is_string() || form.find_first_of("\t\n") != std::string::npos) continue;
    const auto& text = lemma.get_ref<const std::string&>();
    if (text.find_first_of("\t\n") != std::string::npos) continue;
    lines += form + '\t' + text + "\tOTHER\n";
  }
  return compile_lexicon_text(lines);
}

}  // namespace

Lemmatizer build_lemmatizer(const std::vector<TreebankSentence>& train,
                            std::shared_ptr<const Lexicon> lexicon,
                            const std::filesystem::path& lemma_lookup) {
  LemmatizerTables tables;
  if (!lemma_lookup.empty()) tables.lookup_table = compile_lookup_table(lemma_lookup);
  std::map<std::string, std::map<std::string, int>> pairs, rules;
  for (const auto& s : train) {
    for (std::size_t i = 0; i < s.words.size() && i < s.lemmas.size(); ++i) {
      const std::string &word = s.words[i], &tag = s.tags[i], &lemma = s.lemmas[i];
      if (lemma.empty() || lemma == "_") continue;
      pairs[word + '\t' + tag][lemma]++;
      if (!is_open_tag(tag)) continue;
      auto script = edit_script(word, lemma, SharedPrefix::required);
      if (!script) continue;
      for (std::size_t k = 1; k <= kLongestEnding; ++k)
        rules[tag + '\t' + ending(word, k)][*script]++;
    }
  }
  auto most_frequent = [](const std::map<std::string, int>& counts) {
    return *std::max_element(counts.begin(), counts.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
  };
  for (const auto& [key, lemmas] : pairs) tables.learned[key] = most_frequent(lemmas).first;
  for (const auto& [key, scripts] : rules) {
    auto [script, count] = most_frequent(scripts);
    if (count >= kRuleSupport) tables.suffix_rules[key] = script;
  }
  return Lemmatizer(std::move(lexicon), std::move(tables));
}

}  // namespace german
