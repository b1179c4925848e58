#!/usr/bin/env bash
# Builds Release and prints how fast and how large the pipeline is on the news
# sample (../shared/data/news/articles.jsonl), one thread unless said:
#   tools/bench.sh [build folder, default build-release]
# Stage rates come from bench/bench_pipeline (Google Benchmark); the host
# process is driven over its real channel for start-up, answer times and peak
# memory; quantivo-extract runs over the sample with one job and with one job
# per core; last, hostile articles of 1 MB show the bound on one article's cost.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/${1:-build-release}
sample=$root/../shared/data/news/articles.jsonl
[ -f "$sample" ] || { echo "no news sample at $sample" >&2; exit 1; }
cores=$(nproc)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$root/tools/build.sh" "${dir#"$root"/}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null

"$dir/bench/bench_pipeline" --benchmark_min_time=2 --benchmark_format=json \
  --benchmark_out="$out/stages.json" --benchmark_out_format=json >/dev/null 2>"$out/stages.err" ||
  { cat "$out/stages.err" >&2; exit 1; }

python3 "$root/tools/bench_host.py" "$dir/quantivo" "$sample" >"$out/host.json"

for jobs in 1 "$cores"; do
  /usr/bin/time -f '{"seconds": %e, "rss_kib": %M}' -o "$out/extract-$jobs.json" \
    "$dir/quantivo-extract" --jobs "$jobs" "$sample" >"$out/extract-$jobs.jsonl"
done

python3 - "$out" "$cores" <<'PY'
import json, sys, platform
out, cores = sys.argv[1], int(sys.argv[2])
stages = {b["name"]: b for b in json.load(open(f"{out}/stages.json"))["benchmarks"]}
tok = stages["BM_Tokenizer"]
articles, tokens = int(tok["articles"]), int(tok["tokens"])
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), platform.machine())
print(f"Machine: {cores} cores, {cpu}. News sample: {articles} articles, {tokens:.0f} tokens.")
print(f"{'stage (one thread)':34} {'tokens/s':>12} {'articles/s':>11}")
rows = [("tokeniser", "BM_Tokenizer"), ("tagger + lemmatiser", "BM_TaggerLemmatizer"),
        ("dependency parser", "BM_Parser"), ("tree repair + rules", "BM_RepairAndRules"),
        ("host sentence splitting", "BM_HostSentenceSplitting"),
        ("host per article (in process)", "BM_HostPerArticle"),
        ("  the same, every sentence parsed", "BM_EverySentenceParsed")]
for label, name in rows:
    b = stages[name]
    print(f"{label:34} {b['tokens/s']:12,.0f} {b['articles/s']:11,.1f}")
host = json.load(open(f"{out}/host.json"))
print(f"{'host process over its channel':34} {tokens / host['seconds']:12,.0f} {articles / host['seconds']:11,.1f}")
for jobs in (1, cores):
    e = json.load(open(f"{out}/extract-{jobs}.json"))
    label = f"quantivo-extract --jobs {jobs}"
    print(f"{label:34} {tokens / e['seconds']:12,.0f} {articles / e['seconds']:11,.1f}   peak RSS {e['rss_kib'] / 1024:.0f} MB")
# The host runs the rules only on the sentences that pass the percent pre-check.
rules = stages["BM_RepairAndRulesHostSentences"]["real_time"] / stages["BM_HostPerArticle"]["real_time"]
print(f"rules share of the host's time:    {100 * rules:.0f} %")
parsed, every = (stages[n]["sentences"] for n in ("BM_RepairAndRulesHostSentences", "BM_RepairAndRules"))
print(f"sentences the host parses:         {parsed:,.0f} of {every:,.0f} (the rest hold no percent word)")
print(f"start-up to first answer:          {host['first_answer_ms']:.0f} ms")
print(f"answer time per article:           median {host['median_ms']:.1f} ms, 95th percentile {host['p95_ms']:.1f} ms")
print(f"peak RSS of the host:              {host['rss_kib'] / 1024:.0f} MB")
PY

python3 "$root/tools/bench_hostile.py" "$dir/quantivo"
