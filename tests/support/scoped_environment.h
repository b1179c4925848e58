#pragma once

// Sets (or, with nullptr, removes) one environment variable for a test's
// time and puts back what was there afterwards.

#include <optional>
#include <string>

namespace quantivo::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace quantivo::testing
