#!/usr/bin/python3
"""How quantivo-extract scales with --jobs, and what it holds in memory by input length.

    tools/bench_extract.py [--binary build-release/quantivo-extract] [--sample ARTICLES.jsonl]
        [--articles 10000] [--long 30000] [--jobs 1,2,4,8] [--repeat 3]

The news sample is repeated (with fresh ids) to the lengths asked for. Rows:
articles per second with each --jobs value on the shorter corpus (best of
--repeat runs), the speed-up over one job and its share of linear; then the
peak resident memory (/usr/bin/time -v) with one job and with the most jobs,
at both lengths. The targets: at least 0.8 of linear at 8 jobs on 8 free
cores, and the same peak memory at both lengths (at most 120 MB with 8 jobs).
The machine's load average is printed before and after: on a shared machine
the scaling figures mean something only when the load was low.
"""
import argparse
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]


def corpus(sample, articles, path):
    lines = sample.read_text(encoding="utf-8").splitlines()
    with open(path, "w", encoding="utf-8") as stream:
        for k in range(articles):
            article = json.loads(lines[k % len(lines)])
            article["id"] = f"{k // len(lines)}-{article['id']}"
            stream.write(json.dumps(article, ensure_ascii=False) + "\n")
    return path


def run(binary, path, jobs):
    """(seconds, peak RSS in MB, records) of one run."""
    with tempfile.NamedTemporaryFile() as report:
        started = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-v", "-o", report.name, str(binary),
                               "--jobs", str(jobs), "-o", os.devnull, str(path)],
                              capture_output=True, text=True, check=False)
        seconds = time.perf_counter() - started
        if done.returncode != 0:
            sys.exit(f"quantivo-extract failed: {done.stderr}")
        rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                            pathlib.Path(report.name).read_text()).group(1))
    return seconds, rss / 1024


def load():
    return " ".join(f"{value:.1f}" for value in os.getloadavg())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", default=str(ROOT / "build-release" / "quantivo-extract"))
    parser.add_argument("--sample", default=str(ROOT.parent / "shared" / "data" / "news" / "articles.jsonl"))
    parser.add_argument("--articles", type=int, default=10000)
    parser.add_argument("--long", type=int, default=30000)
    parser.add_argument("--jobs", default="1,2,4,8")
    parser.add_argument("--repeat", type=int, default=3)
    arguments = parser.parse_args()
    sample = pathlib.Path(arguments.sample)
    if not sample.is_file():
        sys.exit(f"no news sample at {sample}")
    jobs = [int(value) for value in arguments.jobs.split(",")]
    print(f"Machine: {os.cpu_count()} cores; load average before: {load()}")
    with tempfile.TemporaryDirectory() as folder:
        short = corpus(sample, arguments.articles, pathlib.Path(folder) / "short.jsonl")
        long = corpus(sample, arguments.long, pathlib.Path(folder) / "long.jsonl")
        print(f"\n{arguments.articles:,} articles ({short.stat().st_size / 1e6:.0f} MB):")
        print(f"{'jobs':>5} {'articles/s':>11} {'speed-up':>9} {'of linear':>10} {'peak RSS':>9}")
        base = None
        for count in jobs:
            seconds, rss = min(run(arguments.binary, short, count) for _ in range(arguments.repeat))
            rate = arguments.articles / seconds
            base = base or rate / count
            print(f"{count:5} {rate:11,.0f} {rate / base:9.2f} {rate / base / count:10.2f} "
                  f"{rss:7.0f} MB")
        print("\nPeak RSS by input length:")
        print(f"{'jobs':>5} {arguments.articles:>10,} {arguments.long:>10,}")
        for count in sorted({1, max(jobs)}):
            figures = [run(arguments.binary, path, count)[1] for path in (short, long)]
            print(f"{count:5} " + " ".join(f"{rss:7.0f} MB" for rss in figures))
    print(f"\nLoad average after: {load()}")


if __name__ == "__main__":
    main()
