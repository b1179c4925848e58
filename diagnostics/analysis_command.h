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

// {"sentence": ..., "tokens": [<token_json of the repaired tree>, ...],
//  "records": [<record as the host sends it>, ...]}: the tokens in the one
// token form (pipeline/parsed_sentence.h: CoNLL-U names, ids from 1, head 0
// at the root, offsets in characters of the text `sentence` starts at
// `offset` in; `space_follows`: whether white space follows it there).
nlohmann::ordered_json analysis_json(const std::string& sentence, const AnalysedText& analysed,
                                     std::size_t offset = 0, bool space_follows = false);

enum class AnalysisForm { text, json_lines, conllu };

// Splits the text into sentences and analyses them one by one: in text form
// as analyze_sentence prints them, in JSON form one analysis_json line each
// (UTF-8), in CoNLL-U form the repaired trees (pipeline/conllu.h), numbered
// from 1. Returns the number of sentences. Throws std::invalid_argument for
// text that is not valid UTF-8.
std::size_t analyze_text(const Pipeline& pipeline, std::string_view text, AnalysisForm form,
                         std::ostream& out = std::cout);

}  // namespace quantivo
