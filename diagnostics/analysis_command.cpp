#include "diagnostics/analysis_command.h"

#include "diagnostics/tree_printer.h"
#include "patterns/sentence_analysis.h"

namespace quantivo {
namespace {

std::vector<Expression> show(AnalysedText analysed, std::ostream& out) {
  print_tree(*analysed.document, out);
  for (const Expression& record : analysed.records) out << to_string(record.to_dict()) << '\n';
  out << '\n';
  return std::move(analysed.records);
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

}  // namespace quantivo
