#pragma once

// The tab identifier is echoed in every answer and every log line of its
// request, so a page could make it megabytes long (an answer over the
// browser's limit) or put line breaks into it (forged log lines).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quantivo::host {

// A browser's tab ids are small numbers; any JSON value up to this size in
// the answer's text is accepted.
constexpr std::size_t max_tab_id_bytes = 4096;

// Throws std::runtime_error when the tab id's JSON text is longer than the bound.
void check_tab_id(const nlohmann::ordered_json& tab_id);

// The text with every control character shown as an escape ("\n", "\r",
// "\t", other ones as "\xNN"), so that it stays on its log line.
std::string one_log_line(std::string_view text);

// The tab identifier as log lines show it: its text (a string as it is, its
// control characters escaped) and its quoted form (a string in quotes, a
// number as digits).
std::string tab_text(const nlohmann::ordered_json& tab_id);
std::string tab_repr(const nlohmann::ordered_json& tab_id);

}  // namespace quantivo::host
