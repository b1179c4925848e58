/*
 * Turns one article request into analysis records, and those records into the reply.
 * handle_message reads the title and content out of the request, hands them to the pipeline with a
 * HostTrace that logs the progress the pipeline reports, and returns the records. send_result then
 * groups them with the tab id, encodes the answer and sends it. A missing or mistyped member ends
 * the request with a std::runtime_error.
 */
#include "host/request_handling.h"

#include <optional>
#include <stdexcept>

#include "base/log_redaction.h"
#include "host/answer_limit.h"
#include "host/logging.h"
#include "host/message_channel.h"
#include "json/record_json.h"

namespace quantivo::host {
namespace {

// Gives a reference into `value`, not a copy, so it lasts only as long as that JSON value; `key`
// serves only the error message.
const std::string& string_value(const nlohmann::ordered_json& value, const std::string& key) {
  if (!value.is_string()) throw std::runtime_error("'" + key + "' is not a string");
  return value.get_ref<const std::string&>();
}

// The host's log of an article's analysis, line for line as it has always read.
class HostTrace : public ArticleObserver {
 public:
  void text_split(std::string_view text, std::size_t sentences) override {
    log("Calling analyze_text(" + abbrev(logged_text(text)) + ")");
    log("split into " + std::to_string(sentences) + " sentences");
  }
  void sentence_started(std::string_view sentence) override {
    log("sentence == " + abbrev(logged_text(sentence)));
  }
  void sentence_analysed(const std::vector<Expression>& records) override {
    for (const auto& record : records) log(logged_text(quantivo::to_string(record.to_dict())));
    log("Found " + std::to_string(records.size()) + " expressions in sentence");
  }
  void text_analysed(std::size_t records) override {
    log("Found " + std::to_string(records) + " expressions in fragment");
  }
};

}  // namespace

const nlohmann::ordered_json& request_member(const nlohmann::ordered_json& request,
                                             const std::string& key) {
  if (!request.is_object()) throw std::runtime_error("request is not a JSON object");
  const auto member = request.find(key);
  if (member == request.end()) throw std::runtime_error("missing key '" + key + "'");
  return *member;
}

std::vector<Expression> handle_message(const Pipeline& pipeline,
                                       const nlohmann::ordered_json& request) {
  log("Received message.");
  std::optional<std::string> title;
  // The title is optional, but one that is present and not a string, null included, makes
  // string_value throw. A request that is no object takes the else branch and then fails in
  // request_member below.
  if (request.is_object() && request.contains("article_title")) {
    title = string_value(request["article_title"], "article_title");
    log("Article title: " + abbrev(logged_text(*title)));
  } else {
    log("No article title: missing key 'article_title'");
  }
  const std::string& content =
      string_value(request_member(request, "article_content"), "article_content");
  log("Article content starts with " + abbrev(logged_text(content)));

  HostTrace trace;
  // Article holds only views, so `title` and the request's content string must stay alive until
  // this call returns.
  auto analysis = pipeline.analyse_article(Article{title, content, ContentForm::html}, &trace);
  if (analysis.unparsed_sentences > 0) {
    log("Parse budget of the article used up: " + std::to_string(analysis.unparsed_sentences) +
        " sentences left unparsed");
  }
  log("Found " + std::to_string(analysis.records.size()) + " expressions in page");
  // A member of a local is not moved implicitly on return; without std::move the whole vector
  // would be copied.
  return std::move(analysis.records);
}

nlohmann::ordered_json build_answer(const std::vector<Expression>& records,
                                    const nlohmann::ordered_json& tab_id) {
  // ordered_json keeps insertion order, so "result" comes before "tab_id" in the answer.
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  answer["result"] = records_by_sentence(records);
  answer["tab_id"] = tab_id;
  return answer;
}

void send_result(std::ostream& out, const std::vector<Expression>& records,
                 const nlohmann::ordered_json& tab_id) {
  send_message(out, encode_answer(build_answer(records, tab_id)));
}

}  // namespace quantivo::host
