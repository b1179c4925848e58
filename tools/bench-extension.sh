#!/usr/bin/env bash
# Measures the reader extension in Debian's Chromium with the host build/quantivo: from the
# request to the marks for a 2,000-word article, warm host, and the page's long tasks.
# Prints figures (targets: 300 ms, no main-thread task over 50 ms); not a test.
#   tools/bench-extension.sh [RUNS] [chromium|firefox]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build-extension.sh" >/dev/null
cd "$root/extension"
QUANTIVO_HOST="$root/build/quantivo" node bench/analysis.bench.mjs "${1:-15}" "${2:-chromium}"
