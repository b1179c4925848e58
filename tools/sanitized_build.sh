#!/usr/bin/env bash
# Configures and builds build-asan: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests and the libFuzzer targets in one build, so that
# CI compiles the sanitized libraries once for both:
#   tools/sanitized_build.sh [--target NAME]...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
CC=clang CXX=clang++ "$root/tools/build.sh" "$@" build-asan -DQUANTIVO_SANITIZE=ON \
  -DQUANTIVO_FUZZ=ON -DQUANTIVO_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
