/*
 * Runs the pipeline on sentences and writes what it finds as a drawn tree with records, as JSON
 * lines or as CoNLL-U. analyze_text checks the encoding, lets the pipeline split the text, trims
 * each piece and works out where it starts in the whole text. The text form then goes through
 * analyze_sentence and show, while the other two pass that start on to parsed_sentences_of.
 */
#include "diagnostics/analysis_command.h"

#include <stdexcept>

#include "base/unicode.h"
#include "diagnostics/tree_printer.h"
#include "json/json_writer.h"
#include "json/record_json.h"
#include "patterns/sentence_analysis.h"
#include "pipeline/conllu.h"
#include "pipeline/parsed_sentence.h"

namespace quantivo {
namespace {

// Taken by value so that the records can be moved out once the tree and the record lines are
// written; a member of a parameter is not moved implicitly on return.
std::vector<Expression> show(AnalysedText analysed, std::ostream& out) {
  print_tree(*analysed.document, out);
  for (const Expression& record : analysed.records) out << to_string(record.to_dict()) << '\n';
  out << '\n';
  return std::move(analysed.records);
}

// The sentence without the white space around it.
std::string_view trimmed(std::string_view text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

}  // namespace

std::vector<Expression> analyze_sentence(const Pipeline& pipeline, const std::string& sentence,
                                         std::ostream& out) {
  out << sentence << '\n';
  return show(pipeline.analyse_sentence(sentence), out);
}

std::vector<Expression> analyze_sentence(const Pipeline& pipeline,
                                         const std::vector<std::string>& words, std::ostream& out) {
  out << join_words(words) << '\n';
  return show(pipeline.analyse_words(words), out);
}

nlohmann::ordered_json analysis_json(const std::string& sentence, const AnalysedText& analysed,
                                     std::size_t offset, bool space_follows) {
  nlohmann::ordered_json tokens = nlohmann::ordered_json::array();
  // One sentence can yield several trees; their tokens are joined into one array here, while the
  // CoNLL-U form keeps the trees apart.
  for (const auto& tree : parsed_sentences_of(*analysed.document, sentence, offset, space_follows))
    for (const auto& token : tree.tokens) tokens.push_back(token_json(token));
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const Expression& record : analysed.records) records.push_back(expression_to_dict(record));
  return {{"sentence", sentence}, {"tokens", tokens}, {"records", records}};
}

std::size_t analyze_text(const Pipeline& pipeline, std::string_view text, AnalysisForm form,
                         std::ostream& out) {
  if (!is_valid_utf8(text)) throw std::invalid_argument("the text is not valid UTF-8");
  std::size_t count = 0;
  for (const auto& [spaced, spaced_start] : pipeline.placed_sentences(text)) {
    const std::string_view kept = trimmed(spaced);
    const std::string sentence(kept);
    if (sentence.empty()) continue;
    // The subtraction needs `kept` to point into `spaced`, which holds only after blank pieces are
    // skipped above. For "  Äh. " lead is 2 and kept has 4 bytes, so start is spaced_start + 2
    // characters, and 6 < 7 bytes means that white space follows.
    const std::size_t lead = static_cast<std::size_t>(kept.data() - spaced.data());
    const std::size_t start = spaced_start + utf8_length(std::string_view(spaced).substr(0, lead));
    const bool space_follows = lead + kept.size() < spaced.size();
    ++count;
    if (form == AnalysisForm::text) {
      analyze_sentence(pipeline, sentence, out);
    } else if (form == AnalysisForm::json_lines) {
      out << write_json(
                 analysis_json(sentence, pipeline.analyse_sentence(sentence), start, space_follows),
                 JsonCharacters::utf8)
          << '\n';
    } else {
      const auto analysed = pipeline.analyse_sentence(sentence);
      std::size_t part = 0;
      for (const auto& tree :
           parsed_sentences_of(*analysed.document, sentence, start, space_follows)) {
        ++part;
        // The first tree of sentence 3 gets the id "3", a second one "3.2".
        out << to_conllu(tree,
                         std::to_string(count) + (part > 1 ? "." + std::to_string(part) : ""));
      }
    }
  }
  return count;
}

}  // namespace quantivo
