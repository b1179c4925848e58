/*
 * Converts records to JSON and gathers them by sentence text. Each record becomes an object whose
 * members follow the order of its to_dict, and a Span in it becomes a plain string.
 */
#include "json/record_json.h"

#include <string>
#include <unordered_map>

namespace quantivo {
namespace {

nlohmann::ordered_json answer_value(const DictValue& value) {
  struct Convert {
    nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
    nlohmann::ordered_json operator()(bool b) const { return b; }
    nlohmann::ordered_json operator()(std::int64_t i) const { return i; }
    nlohmann::ordered_json operator()(double d) const { return d; }
    nlohmann::ordered_json operator()(const std::string& s) const { return s; }
    nlohmann::ordered_json operator()(const Span& span) const { return span.string(); }
  };
  return std::visit(Convert{}, value);
}

}  // namespace

nlohmann::ordered_json expression_to_dict(const Expression& record) {
  nlohmann::ordered_json dict = nlohmann::ordered_json::object();
  for (const auto& [key, value] : record.to_dict()) dict[key] = answer_value(value);
  return dict;
}

nlohmann::ordered_json records_by_sentence(const std::vector<Expression>& records) {
  std::unordered_map<std::string, std::size_t> group_of_text;
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const auto& record : records) {
    // groups.size() is read before the push, so a new text maps to the index its group is about to
    // get. Sentence texts A, B, A give two groups, the first with records one and three. Records
    // without a sentence share one fallback key.
    const auto [entry, is_new] =
        group_of_text.try_emplace(record.sentence().value_or(""), groups.size());
    if (is_new) groups.push_back(nlohmann::ordered_json::array());
    groups[entry->second].push_back(expression_to_dict(record));
  }
  return groups;
}

}  // namespace quantivo
