#pragma once

// The one version of all quantivo programs, set in CMake's project().

#include <string>
#include <string_view>

namespace quantivo {

std::string_view version();

// "<program> <version>", the answer to --version.
std::string version_line(std::string_view program);

}  // namespace quantivo
