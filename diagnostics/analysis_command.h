#pragma once

// The rule engine run on sentences for a developer: each sentence, its
// repaired tree and the dictionary form of each record found in it; or the
// same as one JSON object a sentence, for other programs.

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "patterns/structures.h"
#include "pipeline/pipeline.h"

namespace quantivo {

std::vector<Expression> analyze_sentence(const Pipeline& pipeline, const std::string& sentence,
                                         std::ostream& out = std::cout);
std::vector<Expression> analyze_sentence(const Pipeline& pipeline,
                                         const std::vector<std::string>& words,
                                         std::ostream& out = std::cout);

// {"sentence": ..., "tokens": [{"id", "form", "lemma", "xpos", "head", "deprel"}, ...],
//  "records": [<record as the host sends it>, ...]}: the tokens as CoNLL-U rows
// (ids from 1, head 0 at the root).
nlohmann::ordered_json analysis_json(const std::string& sentence, const AnalysedText& analysed);

enum class AnalysisForm { text, json_lines };

// Splits the text into sentences and analyses them one by one: in text form
// as analyze_sentence prints them, in JSON form one analysis_json line each
// (UTF-8). Returns the number of sentences. Throws std::invalid_argument for
// text that is not valid UTF-8.
std::size_t analyze_text(const Pipeline& pipeline, std::string_view text, AnalysisForm form,
                         std::ostream& out = std::cout);

}  // namespace quantivo
