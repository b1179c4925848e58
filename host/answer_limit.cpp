#include "host/answer_limit.h"

#include <string>

#include "base/log_redaction.h"
#include "host/logging.h"
#include "json/json_writer.h"

namespace quantivo::host {
namespace {

std::size_t count_records(const nlohmann::ordered_json& groups) {
  std::size_t count = 0;
  for (const auto& group : groups) count += group.size();
  return count;
}

std::string sentence_of(const nlohmann::ordered_json& group) {
  if (group.empty() || !group[0].contains("sentence") || !group[0]["sentence"].is_string())
    return "";
  return group[0]["sentence"].get<std::string>();
}

}  // namespace

EncodedMessage encode_answer(nlohmann::ordered_json answer, std::size_t limit) {
  EncodedMessage message = encode_message(answer);
  if (message.content.size() <= limit) return message;

  nlohmann::ordered_json groups = std::move(answer["result"]);
  const std::size_t total_records = count_records(groups);
  answer["result"] = nlohmann::ordered_json::array();
  answer["truncated"] = true;
  // The count of all records has at least as many digits as the count left out.
  answer["records_left_out"] = total_records;
  // The writer puts ", " between array elements, so each kept group adds its own text and,
  // after the first, two bytes.
  std::size_t size = write_json(answer).size();
  nlohmann::ordered_json kept = nlohmann::ordered_json::array();
  std::size_t left_out_records = 0;
  std::size_t left_out_groups = 0;
  std::string first_left_out;
  for (auto& group : groups) {
    const std::size_t added = write_json(group).size() + (kept.empty() ? 0 : 2);
    if (size + added <= limit) {
      size += added;
      kept.push_back(std::move(group));
      continue;
    }
    if (left_out_groups++ == 0) first_left_out = sentence_of(group);
    left_out_records += group.size();
  }
  answer["result"] = std::move(kept);
  answer["records_left_out"] = left_out_records;
  message = encode_message(answer);
  log("Answer of more than " + std::to_string(limit) + " bytes: left out " +
      std::to_string(left_out_groups) + " of " + std::to_string(groups.size()) +
      " sentence groups (" + std::to_string(left_out_records) + " of " +
      std::to_string(total_records) + " records), the first from sentence " +
      abbrev(logged_text(first_left_out)) + "; " + std::to_string(message.content.size()) +
      " bytes sent");
  return message;
}

}  // namespace quantivo::host
