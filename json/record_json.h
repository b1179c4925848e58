#pragma once

// Records in the JSON form the browser host answers with.

#include <nlohmann/json.hpp>
#include <vector>

#include "patterns/structures.h"

namespace quantivo {

// The record's dictionary form with every Span replaced by its string.
nlohmann::ordered_json expression_to_dict(const Expression& record);

// [[records of one sentence text], ...]: groups in the order their sentence
// texts first occur.
nlohmann::ordered_json records_by_sentence(const std::vector<Expression>& records);

}  // namespace quantivo
