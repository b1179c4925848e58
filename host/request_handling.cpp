#include "host/request_handling.h"

#include <stdexcept>
#include <unordered_map>

#include "host/answer_limit.h"
#include "host/html_text.h"
#include "host/logging.h"
#include "host/message_channel.h"
#include "patterns/percent_prefilter.h"
#include "patterns/sentence_analysis.h"
#include "text/analysis_bounds.h"
#include "text/log_redaction.h"
#include "text/parse_entry.h"
#include "text/text_preprocessing.h"
#include "text/unicode.h"

namespace quantivo::host {
namespace {

const std::string& string_value(const nlohmann::ordered_json& value, const std::string& key) {
  if (!value.is_string()) throw std::runtime_error("'" + key + "' is not a string");
  return value.get_ref<const std::string&>();
}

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

const Regex& sentence_boundary_re() {
  static const Regex pattern("</?(br|p|h[1-6])>+");
  return pattern;
}

std::vector<std::string> split_fragments(std::string_view content) {
  // A boundary starts with "<" and holds no other "<", so each stretch from
  // one "<" to the next is tried on its own: linear in the content, however
  // many tags a page has.
  std::vector<std::string> fragments;
  std::size_t piece_start = 0;
  std::size_t at = content.find('<');
  while (at != std::string_view::npos) {
    const std::size_t next = content.find('<', at + 1);
    const std::string_view stretch =
        content.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    if (sentence_boundary_re().matches(stretch)) {
      fragments.emplace_back(content.substr(piece_start, at - piece_start));
      piece_start = at + (*sentence_boundary_re().find(stretch))[0].size();
    }
    at = next;
  }
  fragments.emplace_back(content.substr(piece_start));
  return fragments;
}

const nlohmann::ordered_json& request_member(const nlohmann::ordered_json& request,
                                             const std::string& key) {
  if (!request.is_object()) throw std::runtime_error("request is not a JSON object");
  const auto member = request.find(key);
  if (member == request.end()) throw std::runtime_error("missing key '" + key + "'");
  return *member;
}

std::vector<Expression> handle_message(const nlohmann::ordered_json& request) {
  log("Received message.");
  std::vector<std::string> fragments;
  if (request.is_object() && request.contains("article_title")) {
    const std::string& title = string_value(request["article_title"], "article_title");
    log("Article title: " + abbrev(logged_text(title)));
    fragments.push_back(title);
  } else {
    log("No article title: missing key 'article_title'");
  }
  const std::string& content =
      string_value(request_member(request, "article_content"), "article_content");
  log("Article content starts with " + abbrev(logged_text(content)));
  for (auto& fragment : split_fragments(content)) fragments.push_back(std::move(fragment));

  std::vector<Expression> records;
  ParseBudget budget;
  for (const auto& fragment : fragments) {
    const std::string text = html_text_content(fragment);
    if (is_blank(text)) continue;
    log("Calling analyze_text(" + abbrev(logged_text(text)) + ")");
    auto found = analyze_text(text, budget);
    log("Found " + std::to_string(found.size()) + " expressions in fragment");
    for (auto& record : found) records.push_back(std::move(record));
  }
  if (budget.refused() > 0) {
    log("Parse budget of the article used up: " + std::to_string(budget.refused()) +
        " sentences left unparsed");
  }
  log("Found " + std::to_string(records.size()) + " expressions in page");
  return records;
}

std::vector<Expression> analyze_text(std::string_view text) {
  ParseBudget budget;
  return analyze_text(text, budget);
}

std::vector<Expression> analyze_text(std::string_view text, ParseBudget& budget) {
  std::vector<std::string> sentences;
  for (const std::string_view chunk : text_chunks(text)) {
    for (auto& sentence : split_sentences(chunk)) sentences.push_back(std::move(sentence));
  }
  log("split into " + std::to_string(sentences.size()) + " sentences");
  std::vector<Expression> records;
  for (const auto& whole : sentences) {
    for (const std::string_view sentence : sentence_pieces(whole)) {
      log("sentence == " + abbrev(logged_text(sentence)));
      // Most sentences hold no percent word: they are corrected (and logged)
      // like every other, but neither parsed nor analysed.
      const std::string corrected = correct_sentence(sentence);
      std::vector<Expression> found;
      if (may_hold_percent(corrected) && budget.spend(corrected)) {
        found = analyze_doc(*parse_corrected(corrected), std::string(sentence));
      }
      for (const auto& record : found) log(logged_text(quantivo::to_string(record.to_dict())));
      log("Found " + std::to_string(found.size()) + " expressions in sentence");
      for (auto& record : found) records.push_back(std::move(record));
    }
  }
  return records;
}

nlohmann::ordered_json expression_to_dict(const Expression& record) {
  nlohmann::ordered_json dict = nlohmann::ordered_json::object();
  for (const auto& [key, value] : record.to_dict()) dict[key] = answer_value(value);
  return dict;
}

nlohmann::ordered_json build_answer(const std::vector<Expression>& records,
                                    const nlohmann::ordered_json& tab_id) {
  std::unordered_map<std::string, std::size_t> group_of_text;
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const auto& record : records) {
    const auto [entry, is_new] =
        group_of_text.try_emplace(record.sentence().value_or(""), groups.size());
    if (is_new) groups.push_back(nlohmann::ordered_json::array());
    groups[entry->second].push_back(expression_to_dict(record));
  }
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["result"] = std::move(groups);
  answer["tab_id"] = tab_id;
  return answer;
}

void send_result(std::ostream& out, const std::vector<Expression>& records,
                 const nlohmann::ordered_json& tab_id) {
  send_message(out, encode_answer(build_answer(records, tab_id)));
}

}  // namespace quantivo::host
