#!/usr/bin/env bash
# Builds the libFuzzer targets (in the sanitized build, build-asan) and runs each for a
# bounded time from its seed corpus: tools/fuzz.sh [target...]
# FUZZ_SECONDS sets the time per target (default 60). Any crash, leak,
# timeout or sanitizer report fails the script; the input that caused it is
# kept in build-asan/artifacts/. Prints the executions per target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build="$root/build-asan"

"$root/tools/sanitized_build.sh" --target fuzz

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

# One target for its bounded time; its summary line goes to <target>.summary,
# and the exit status says whether it found anything.
run_target() {
  local target=$1 work log status runs per_second
  if [ "$target" = pipeline ] && ! model_present; then
    printf '%-18s skipped: no German model in models/de\n' "$target" >"$build/artifacts/$target.summary"
    return 0
  fi
  work=$(mktemp -d)
  log="$build/artifacts/$target.log"
  local options=(-max_total_time="$seconds" -timeout="${timeout[$target]:-10}" -rss_limit_mb=2048
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-")
  [ -n "${max_len[$target]:-}" ] && options+=(-max_len="${max_len[$target]}")
  # New inputs go to a scratch folder; the committed seeds are only read.
  if "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1
  then status=ok; else status=FAILED; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  printf '%-18s %-6s %10s executions %8s/s\n' "$target" "$status" "${runs:-?}" \
    "${per_second:-?}" >"$build/artifacts/$target.summary"
  rm -rf "$work"
  if [ "$status" = FAILED ]; then
    echo "fuzz_$target failed; its log is $log:" >&2
    grep -E -m 20 'ERROR|SUMMARY|broken property|Test unit written|runtime error' "$log" >&2 || tail -20 "$log" >&2
    return 1
  fi
}

# As many targets at once as there are cores: each still runs its full time,
# and the whole run takes a fraction of the time one after another would.
failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
for target in "${targets[@]}"; do cat "$build/artifacts/$target.summary"; done
exit "$failed"
