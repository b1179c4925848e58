#pragma once

// Where the shipped model and word lists are found at run time. A browser
// starts the host from any working directory, so the search does not depend
// on it: an environment override, then the folders beside the code (the
// executable, or the shared object such as the Python module that holds this
// code), then the source tree the binary was built from.

#include <filesystem>
#include <string_view>

namespace quantivo {

// The first existing of: $QUANTIVO_HOME/<relative>, <code dir>/<relative>,
// <code dir>/../<relative>, <code dir>/../share/quantivo/<relative>,
// <source tree>/<relative>, where <code dir> is the folder of the executable,
// or of the shared object this code is linked into (the Python module's
// package folder). Throws std::runtime_error listing the places
// tried when none exists, and when QUANTIVO_HOME is set but names no folder.
std::filesystem::path find_resource(std::string_view relative);

// The German model folder ("models/de").
std::filesystem::path find_model_dir();

// The third-party data beside the project ("../shared/data"), for training
// and evaluation: found from the source tree or the executable, not from the
// working directory.
std::filesystem::path find_shared_data();

}  // namespace quantivo
