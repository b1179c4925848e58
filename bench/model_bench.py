#!/usr/bin/env python3
"""Measures German models side by side, each with the build that reads it:

    bench/model_bench.py [--runs 9] NAME=BUILD_DIR:MODEL_DIR ...

e.g. an old model with a build of the revision before the format changed, and
the new one with today's Release build:

    bench/model_bench.py old=../old/build-release:../old/models/de \\
        new=build-release:models/de

For each: the model's size on disk; start-up to the first answer of a fresh
host (median of --runs starts, one short request); the host's peak memory
(/usr/bin/time) for that request and one normal article of the news sample
(the one of median length); tag+lemmatise+parse speed and rates from
bench/bench_pipeline (Google Benchmark, one thread); and the accuracy on the
test part of the treebanks from quantivo-eval. Prints one table."""
import argparse
import json
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "..", "shared", "data")
SAMPLE = os.path.join(DATA, "news", "articles.jsonl")
SHORT = "<p>Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro.</p>"


def frame(tab_id, content):
    body = json.dumps({"tab_id": tab_id, "article_content": content}).encode()
    return struct.pack("=I", len(body)) + body


def answer(host, request):
    host.stdin.write(request)
    host.stdin.flush()
    header = host.stdout.read(4)
    if len(header) < 4:
        sys.exit("the host ended without an answer")
    host.stdout.read(struct.unpack("=I", header)[0])


def home_for(model):
    """A QUANTIVO_HOME whose models/de is the model folder."""
    home = tempfile.mkdtemp(prefix="quantivo_model_bench_")
    os.makedirs(os.path.join(home, "models"))
    os.symlink(os.path.abspath(model), os.path.join(home, "models", "de"))
    return home


def first_answer_ms(build, env):
    started = time.perf_counter()
    host = subprocess.Popen([os.path.join(build, "quantivo")], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    answer(host, frame(0, SHORT))
    took = 1000 * (time.perf_counter() - started)
    host.stdin.close()
    host.wait()
    return took


def peak_mib(build, env, article):
    with tempfile.NamedTemporaryFile() as report:
        host = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name,
                                 os.path.join(build, "quantivo")], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        answer(host, frame(0, SHORT))
        answer(host, frame(1, article))
        host.stdin.close()
        host.wait()
        return int(open(report.name).read().split()[-1]) / 1024


def pipeline_rates(build, env):
    out = subprocess.run([os.path.join(build, "bench", "bench_pipeline"),
                          "--benchmark_filter=BM_TaggerLemmatizer|BM_Parser$",
                          "--benchmark_min_time=1", "--benchmark_format=json"],
                         env=env, capture_output=True, text=True, check=True).stdout
    return {b["name"].split("/")[0]: b["tokens/s"] for b in json.loads(out)["benchmarks"]
            if "tokens/s" in b}


def accuracy(build, model):
    out = subprocess.run([os.path.join(build, "quantivo-eval"), "--data", DATA, "--model", model,
                          "--json"], capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def measure(name, build, model, runs, article):
    env = dict(os.environ, QUANTIVO_HOME=home_for(model))
    size = sum(os.path.getsize(os.path.join(model, f)) for f in os.listdir(model)
               if f.endswith(".bin"))
    starts = [first_answer_ms(build, env) for _ in range(runs)]
    rates = pipeline_rates(build, env)
    figures = accuracy(build, model)
    return {
        "name": name,
        "model_mb": size / 1e6,
        "first_answer_ms": statistics.median(starts),
        "first_answer_range": (min(starts), max(starts)),
        "peak_mib": peak_mib(build, env, article),
        "tagger_tokens_s": rates.get("BM_TaggerLemmatizer", 0.0),
        "parser_tokens_s": rates.get("BM_Parser", 0.0),
        "eval_tokens_s": figures["tokens_per_second"],
        "tag": 100 * figures["tag_accuracy"],
        "lemma": 100 * figures["lemma_accuracy"],
        "uas": 100 * figures["uas"],
        "las": 100 * figures["las"],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("models", nargs="+", help="NAME=BUILD_DIR:MODEL_DIR")
    parser.add_argument("--runs", type=int, default=9, help="host starts per model")
    args = parser.parse_args()
    with open(SAMPLE, encoding="utf-8") as lines:
        texts = sorted((json.loads(line)["text"] for line in lines), key=len)
    article = texts[len(texts) // 2]
    rows = []
    for given in args.models:
        name, paths = given.split("=", 1)
        build, model = paths.split(":", 1)
        rows.append(measure(name, build, model, args.runs, article))
    print(f"{'':28}" + "".join(f"{r['name']:>16}" for r in rows))
    lines = [
        ("model on disk (MB)", "model_mb", "{:.1f}"),
        (f"first answer, median of {args.runs} (ms)", "first_answer_ms", "{:.0f}"),
        ("peak RSS, one article (MiB)", "peak_mib", "{:.0f}"),
        ("tagger+lemmatiser (tok/s)", "tagger_tokens_s", "{:,.0f}"),
        ("parser, beam (tok/s)", "parser_tokens_s", "{:,.0f}"),
        ("quantivo-eval (tok/s)", "eval_tokens_s", "{:,.0f}"),
        ("STTS tags (%)", "tag", "{:.2f}"),
        ("lemmas (%)", "lemma", "{:.2f}"),
        ("UAS (%)", "uas", "{:.2f}"),
        ("LAS (%)", "las", "{:.2f}"),
    ]
    for label, key, form in lines:
        print(f"{label:28}" + "".join(f"{form.format(r[key]):>16}" for r in rows))
    for r in rows:
        low, high = r["first_answer_range"]
        print(f"{r['name']}: first answers {low:.0f}-{high:.0f} ms")


if __name__ == "__main__":
    main()
