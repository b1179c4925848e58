/*
 * Swaps one environment variable in the constructor and restores it in the destructor.
 */
#include "support/scoped_environment.h"

#include <cstdlib>

namespace quantivo::testing {
namespace {

void set_variable(const std::string& name, const char* value) {
  if (value) {
    ::setenv(name.c_str(), value, 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  // Copied before the change, since setenv may invalidate getenv's pointer; no value means the
  // variable was unset.
  if (const char* previous = std::getenv(name)) previous_ = previous;
  set_variable(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  set_variable(name_, previous_ ? previous_->c_str() : nullptr);
}

}  // namespace quantivo::testing
