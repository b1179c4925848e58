#include "diagnostics/analysis_command.h"

#include <stdexcept>

#include "base/unicode.h"
#include "diagnostics/tree_printer.h"
#include "json/json_writer.h"
#include "json/record_json.h"
#include "patterns/sentence_analysis.h"

namespace quantivo {
namespace {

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

nlohmann::ordered_json analysis_json(const std::string& sentence, const AnalysedText& analysed) {
  const Document& document = *analysed.document;
  nlohmann::ordered_json tokens = nlohmann::ordered_json::array();
  for (const TokenRecord& record : document.token_records()) {
    const Token token = document[static_cast<std::size_t>(record.index)];
    tokens.push_back({{"id", record.index + 1},
                      {"form", token.text()},
                      {"lemma", token.lemma()},
                      {"xpos", record.tag},
                      {"head", record.head_index == record.index ? 0 : record.head_index + 1},
                      {"deprel", record.dep}});
  }
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  for (const Expression& record : analysed.records) records.push_back(expression_to_dict(record));
  return {{"sentence", sentence}, {"tokens", tokens}, {"records", records}};
}

std::size_t analyze_text(const Pipeline& pipeline, std::string_view text, AnalysisForm form,
                         std::ostream& out) {
  if (!is_valid_utf8(text)) throw std::invalid_argument("the text is not valid UTF-8");
  std::size_t count = 0;
  for (const std::string& spaced : pipeline.sentences(text)) {
    const std::string sentence(trimmed(spaced));
    if (sentence.empty()) continue;
    ++count;
    if (form == AnalysisForm::text) {
      analyze_sentence(pipeline, sentence, out);
    } else {
      out << write_json(analysis_json(sentence, pipeline.analyse_sentence(sentence)),
                        JsonCharacters::utf8)
          << '\n';
    }
  }
  return count;
}

}  // namespace quantivo
