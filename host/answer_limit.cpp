/*
 * Encodes an answer and, when it exceeds the byte limit, cuts it down to the leading sentence
 * groups that fit. The group sizes are added up one by one, so the whole answer is encoded again
 * just once, after the cut.
 */
#include "host/answer_limit.h"

#include <string>

#include "base/log_redaction.h"
#include "host/logging.h"
#include "json/json_writer.h"

namespace quantivo::host {
namespace {

// Records in groups [from, end).
std::size_t count_records(const nlohmann::ordered_json& groups, std::size_t from) {
  std::size_t count = 0;
  for (std::size_t i = from; i < groups.size(); ++i) count += groups[i].size();
  return count;
}

}  // namespace

EncodedMessage encode_answer(nlohmann::ordered_json answer, std::size_t limit) {
  EncodedMessage message = encode_message(answer);
  if (message.content.size() <= limit) return message;

  nlohmann::ordered_json groups = std::move(answer["result"]);
  // An empty array stays in place so that the size measured next already includes its brackets and
  // the other members.
  answer["result"] = nlohmann::ordered_json::array();
  // The writer puts ", " between array elements, so each kept group adds its own text and,
  // after the first, two bytes.
  std::size_t size = write_json(answer).size();
  std::size_t kept = 0;
  for (; kept < groups.size(); ++kept) {
    const std::size_t added = write_json(groups[kept]).size() + (kept > 0 ? 2 : 0);
    // With a limit of 100, a frame of 30 bytes and groups of 40, 25 and 10, the size goes to 70,
    // then 97; the third would make 109 and ends the loop.
    if (size + added > limit) break;
    size += added;
  }
  const std::size_t total_groups = groups.size();
  // Counted before the erase below, which destroys the groups left out.
  const std::size_t left_out_records = count_records(groups, kept);
  std::string first_left_out;
  if (kept < total_groups && !groups[kept].empty() && groups[kept][0].contains("sentence") &&
      groups[kept][0]["sentence"].is_string()) {
    first_left_out = groups[kept][0]["sentence"].get<std::string>();
  }
  groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(kept), groups.end());
  answer["result"] = std::move(groups);
  message = encode_message(answer);
  log("Answer of more than " + std::to_string(limit) + " bytes: left out " +
      std::to_string(total_groups - kept) + " of " + std::to_string(total_groups) +
      " sentence groups (" + std::to_string(left_out_records) + " records) from sentence " +
      abbrev(logged_text(first_left_out)) + "; " + std::to_string(message.content.size()) +
      " bytes sent");
  return message;
}

}  // namespace quantivo::host
