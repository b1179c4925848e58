#!/usr/bin/env bash
# Set-up, build, and every test: the normal build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
jobs=${QUANTIVO_JOBS:-$(nproc)}
"$root/tools/check_layers.sh"
"$root/tools/check_format.sh"
# The plain build keeps tools/run.sh's options, so that one does not recompile the other.
"$root/tools/build.sh" build -DQUANTIVO_WERROR=ON
# The extension first, so that the package test also makes and installs webext-quantivo.
"$root/tools/build_extension.sh"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs"
# The Python module and the Dask runner, with Debian's Python (it has pytest and Dask).
QUANTIVO_BINARY_DIR="$root/build" /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/python"
"$root/tools/test_extension.sh"
# One sanitized build serves the tests below and the fuzz targets at the end.
"$root/tools/sanitized_build.sh"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs"
# With QUANTIVO_TSAN_TESTS=1: the tests whose threads share one Pipeline or model, under
# ThreadSanitizer. Off by default, and so in CI: its build costs about 1,040 processor-seconds
# (some 9 minutes on CI's two cores) for 45 s of tests, more than CI's time allows.
if [ "${QUANTIVO_TSAN_TESTS:-0}" = 1 ]; then
  "$root/tools/build.sh" --target test_pipeline --target test_batch --target test_german \
    build-tsan -DQUANTIVO_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" --output-on-failure -j"$jobs" \
    -R 'SharedPipelineTest|UnderJobs|WhateverTheJobs|InParallelLikeInSequence|SeveralThreadsAtOnce'
fi
# Every fuzz target for a bounded time (from the sanitized build above): a crash,
# leak, hang or sanitizer report fails the run.
FUZZ_SECONDS=${FUZZ_SECONDS:-60} "$root/tools/fuzz.sh"
