#pragma once

// One request: the article (optional title, HTML content) is cut into
// fragments at bare line-break, paragraph and heading tags, each fragment
// becomes plain text, the text is split into sentences, and every sentence is
// corrected and, when it may hold a percent word, parsed and analysed. The
// answer groups the records by sentence.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/structures.h"
#include "pipeline/pipeline.h"

namespace quantivo::host {

// A required member of the request; throws naming the key when it is missing
// or the request is not a JSON object.
const nlohmann::ordered_json& request_member(const nlohmann::ordered_json& request,
                                             const std::string& key);

// All records of the article, in order, with the host's trace.
std::vector<Expression> handle_message(const Pipeline& pipeline,
                                       const nlohmann::ordered_json& request);

// {"result": [[records of one sentence text], ...], "tab_id": tab_id}; groups
// in the order their sentence texts first occur.
nlohmann::ordered_json build_answer(const std::vector<Expression>& records,
                                    const nlohmann::ordered_json& tab_id);

// Builds the answer and sends it as one frame, within the browser's limit (answer_limit.h).
void send_result(std::ostream& out, const std::vector<Expression>& records,
                 const nlohmann::ordered_json& tab_id);

}  // namespace quantivo::host
