#!/usr/bin/env bash
# Measures the reader extension in Debian's Chromium (or Firefox ESR) with the host
# build/quantivo on a 7,600-word article: warm, request to last mark against the host's own
# answer time (target at most 1.5 times); cold, request to first mark (target 1 s); and the
# page's main-thread tasks of 50 ms or more (target none). Prints figures; not a test.
#   tools/bench_extension.sh [RUNS] [chromium|firefox]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build_extension.sh" >/dev/null
cd "$root/extension"
QUANTIVO_HOST="$root/build/quantivo" node bench/analysis.bench.mjs "${1:-10}" "${2:-chromium}"
