/*
 * Turns a std::exception from loading into null plus its message; on success `why` stays
 * untouched.
 */
#include "support/shipped_parser.h"

#include <exception>

namespace quantivo::testing {

std::unique_ptr<GermanParser> shipped_parser(std::string& why) {
  try {
    return load_german_parser();
  } catch (const std::exception& failure) {
    why = failure.what();
    return nullptr;
  }
}

}  // namespace quantivo::testing
