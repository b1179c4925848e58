#!/usr/bin/env bash
# Configures and builds one build folder:
#   tools/build.sh [--target NAME]... [folder] [cmake options...]
# With --target only those targets (and what they need) are built; QUANTIVO_JOBS
# sets how many compile at once (all cores without it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "$2")
  shift 2
done
dir=${1:-build}
shift || true
cmake -S "$root" -B "$root/$dir" -G Ninja "$@" >/dev/null
cmake --build "$root/$dir" -j"${QUANTIVO_JOBS:-$(nproc)}" ${targets[@]+"${targets[@]}"}
