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
#include "text/analysis_bounds.h"
#include "text/regex.h"

namespace quantivo::host {

// "</?(br|p|h[1-6])>+": only bare lower-case tags; "<p class=x>" or "<BR>" is
// no boundary.
const Regex& sentence_boundary_re();

// The pieces of the content before, between and after the boundaries, empty
// pieces included.
std::vector<std::string> split_fragments(std::string_view content);

// A required member of the request; throws naming the key when it is missing
// or the request is not a JSON object.
const nlohmann::ordered_json& request_member(const nlohmann::ordered_json& request,
                                             const std::string& key);

// All records of the article, in order.
std::vector<Expression> handle_message(const nlohmann::ordered_json& request);

// All records of one fragment's text, in order. Overlong sentences are
// analysed in pieces, and nothing more is parsed once the budget is used up
// (analysis_bounds.h); without a budget, the fragment has one of its own.
std::vector<Expression> analyze_text(std::string_view text);
std::vector<Expression> analyze_text(std::string_view text, ParseBudget& budget);

// The record's dictionary form with every Span replaced by its string.
nlohmann::ordered_json expression_to_dict(const Expression& record);

// {"result": [[records of one sentence text], ...], "tab_id": tab_id}; groups
// in the order their sentence texts first occur.
nlohmann::ordered_json build_answer(const std::vector<Expression>& records,
                                    const nlohmann::ordered_json& tab_id);

// Builds the answer and sends it as one frame, within the browser's limit (answer_limit.h).
void send_result(std::ostream& out, const std::vector<Expression>& records,
                 const nlohmann::ordered_json& tab_id);

}  // namespace quantivo::host
