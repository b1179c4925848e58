#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz) and runs each for a
# bounded time from its seed corpus: tools/fuzz.sh [target...]
# FUZZ_SECONDS sets the time per target (default 60). Any crash, leak,
# timeout or sanitizer report fails the script; the input that caused it is
# kept in build-fuzz/artifacts/. Prints the executions per target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQUANTIVO_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz -j"$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$binary" | sed 's/^fuzz_//')"); done
fi

# The whole pipeline needs the German model; each input may take a while.
model_present() {
  [ -d "${QUANTIVO_HOME:-/nonexistent}/models/de" ] || [ -d "$root/models/de" ]
}
declare -A timeout=([pipeline]=20)
declare -A max_len=([pipeline]=2048)

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
summary=()
failed=0
for target in "${targets[@]}"; do
  if [ "$target" = pipeline ] && ! model_present; then
    summary+=("$(printf '%-18s skipped: no German model in models/de' "$target")")
    continue
  fi
  work=$(mktemp -d)
  log="$build/artifacts/$target.log"
  options=(-max_total_time="$seconds" -timeout="${timeout[$target]:-10}" -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
  [ -n "${max_len[$target]:-}" ] && options+=(-max_len="${max_len[$target]}")
  # New inputs go to a scratch folder; the committed seeds are only read.
  if "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1
  then status=ok; else status=FAILED; failed=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+=("$(printf '%-18s %-6s %10s executions %8s/s' "$target" "$status" "${runs:-?}" \
    "${per_second:-?}")")
  if [ "$status" = FAILED ]; then
    echo "fuzz_$target failed; its log is $log:" >&2
    grep -E -m 20 'ERROR|SUMMARY|broken property|Test unit written|runtime error' "$log" >&2 || tail -20 "$log" >&2
  fi
  rm -rf "$work"
done
printf '%s\n' "${summary[@]}"
exit "$failed"
