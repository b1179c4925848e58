#pragma once

#include <memory>
#include <string>

#include "pipeline/pipeline.h"

namespace quantivo::testing {

// The Pipeline over the shipped model, or null with the reason in `why`, for
// tests that then skip or fail.
std::unique_ptr<Pipeline> shipped_pipeline(std::string& why);

}  // namespace quantivo::testing
