#!/usr/bin/env bash
# Load run: builds the host (Release) and sends it 10,000 real articles, cycled
# from ../shared/data/news/articles.jsonl, over one process; fails unless every
# request is answered. Prints requests/s and memory after warm-up and at the
# end. Not part of CI (it takes several minutes).
#   tools/load.sh [requests, default 10000] [build folder, default build-release]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
requests=${1:-10000}
dir=$root/${2:-build-release}
articles=$root/../shared/data/news/articles.jsonl
[ -f "$articles" ] || { echo "no news sample at $articles" >&2; exit 1; }
"$root/tools/build.sh" "${dir#"$root"/}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
python3 "$root/tools/load_host.py" "$dir/quantivo" "$articles" "$requests"
