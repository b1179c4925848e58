#pragma once

// The JSON text of an answer, exactly as the browser extension reads it: ASCII
// only (\u escapes with lower-case hex, surrogate pairs above U+FFFF), ", " and
// ": " as separators, members in insertion order, integers and reals as
// distinct kinds, reals in their shortest round-trip form ("5.0", "1e-05",
// "1e+16"). Non-finite reals are written as null: browsers refuse NaN and
// Infinity and would drop the whole answer.

#include <nlohmann/json.hpp>
#include <string>

namespace quantivo {

// How characters beyond ASCII are written: as \u escapes (the browser host's
// answers) or as themselves in UTF-8 (files people read, such as corpus output).
enum class JsonCharacters { ascii, utf8 };

// Throws std::invalid_argument for a string that is not valid UTF-8, for
// binary values, which have no JSON text, and for values nested deeper than
// max_written_depth (json_depth.h).
std::string write_json(const nlohmann::ordered_json& value,
                       JsonCharacters characters = JsonCharacters::ascii);

// The text of one finite real as written in JSON ("NaN", "Infinity" and
// "-Infinity" for the others, as logs show them).
std::string write_real(double value);

}  // namespace quantivo
