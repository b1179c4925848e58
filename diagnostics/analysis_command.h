#pragma once

// The rule engine run on one sentence for a developer: the sentence, its
// repaired tree and the dictionary form of each record found in it.

#include <iostream>
#include <string>
#include <vector>

#include "patterns/structures.h"
#include "pipeline/pipeline.h"

namespace quantivo {

std::vector<Expression> analyze_sentence(const Pipeline& pipeline, const std::string& sentence,
                                         std::ostream& out = std::cout);
std::vector<Expression> analyze_sentence(const Pipeline& pipeline,
                                         const std::vector<std::string>& words,
                                         std::ostream& out = std::cout);

}  // namespace quantivo
