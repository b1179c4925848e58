#pragma once

#include <memory>
#include <string>

#include "parse/german_parser.h"

namespace quantivo::testing {

// The German parser over the shipped model, or null with the reason in `why`,
// for tests that then call GTEST_SKIP().
std::unique_ptr<GermanParser> shipped_parser(std::string& why);

}  // namespace quantivo::testing
