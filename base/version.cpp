/*
 * Returns QUANTIVO_VERSION alone or after a program name and a space.
 */
#include "base/version.h"

namespace quantivo {

std::string_view version() { return QUANTIVO_VERSION; }

std::string version_line(std::string_view program) {
  return std::string(program) + " " + std::string(version());
}

}  // namespace quantivo
