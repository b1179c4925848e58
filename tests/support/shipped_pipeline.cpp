/*
 * Turns a std::exception from building the Pipeline into null plus its message; on success `why`
 * stays untouched.
 */
#include "support/shipped_pipeline.h"

#include <exception>

namespace quantivo::testing {

std::unique_ptr<Pipeline> shipped_pipeline(std::string& why) {
  try {
    return std::make_unique<Pipeline>(Pipeline::default_model_dir());
  } catch (const std::exception& failure) {
    why = failure.what();
    return nullptr;
  }
}

}  // namespace quantivo::testing
