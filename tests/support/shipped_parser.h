#pragma once

#include <memory>
#include <string>

#include "parse/german_parser.h"
#include "pipeline/pipeline.h"

namespace quantivo::testing {

// The German parser over the shipped model, or null with the reason in `why`,
// for tests that then call GTEST_SKIP().
std::unique_ptr<GermanParser> shipped_parser(std::string& why);

// The Pipeline over the shipped model, or null with the reason in `why`.
std::unique_ptr<Pipeline> shipped_pipeline(std::string& why);

}  // namespace quantivo::testing
