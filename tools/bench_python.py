#!/usr/bin/python3
"""How the Python module and the Dask runner scale: articles per second over
the news sample (repeated, with fresh ids, so that there is enough work for
eight workers), and the speed-up over one worker or thread against linear.

    PYTHONPATH=build-release/python tools/bench_python.py [ARTICLES.jsonl]
        [--repeat R] [--counts 1,2,4,8] [--partition-lines N]

Rows: a local Dask cluster of N worker processes (one thread each; cluster
start-up not timed, the model loading by each worker's plugin timed), and one
process with N threads sharing one quantivo.Extractor. The target is at least
0.8 of linear up to the number of cores.
"""
import argparse
import json
import os
import pathlib
import shutil
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]


def corpus(sample, repeat, folder):
    """The sample `repeat` times over as one JSON Lines file, and its texts."""
    articles = [json.loads(line) for line in sample.read_text(encoding="utf-8").splitlines()]
    path = folder / "corpus.jsonl"
    with open(path, "w", encoding="utf-8") as stream:
        for copy in range(repeat):
            for article in articles:
                stream.write(json.dumps(dict(article, id=f"{copy}-{article['id']}")) + "\n")
    return path, [article["text"] for article in articles] * repeat


def dask_rate(path, workers, partition_lines, folder):
    from distributed import Client, LocalCluster

    import quantivo.distributed as runner

    out = folder / f"out-{workers}"
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address="127.0.0.1:0") as cluster, Client(cluster) as client:
        started = time.perf_counter()
        summary = runner.run([str(path)], str(out), client, partition_lines=partition_lines)
        seconds = time.perf_counter() - started
    shutil.rmtree(out)
    return summary.articles / seconds


def thread_rate(extractor, texts, threads):
    next_text = iter(range(len(texts)))
    lock = threading.Lock()

    def work():
        while True:
            with lock:
                k = next(next_text, None)
            if k is None:
                return
            extractor.extract(texts[k], format="text")

    pool = [threading.Thread(target=work) for _ in range(threads)]
    started = time.perf_counter()
    for thread in pool:
        thread.start()
    for thread in pool:
        thread.join()
    return len(texts) / (time.perf_counter() - started)


def print_rows(title, rates):
    base = rates[0][1] / rates[0][0]
    print(f"{title:<34}{'articles/s':>12}{'speed-up':>10}{'of linear':>11}")
    for count, rate in rates:
        print(f"  {count} {'worker' if 'Dask' in title else 'thread'}{'s' if count > 1 else ' '}"
              f"{'':<22}{rate:>12,.0f}{rate / base:>10.2f}{rate / (base * count):>11.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sample", nargs="?", type=pathlib.Path,
                        default=ROOT.parent / "shared" / "data" / "news" / "articles.jsonl")
    parser.add_argument("--repeat", type=int, default=8)
    parser.add_argument("--counts", default="1,2,4,8")
    parser.add_argument("--partition-lines", type=int, default=100)
    arguments = parser.parse_args()
    counts = [int(count) for count in arguments.counts.split(",")]

    import quantivo

    print(f"quantivo {quantivo.__version__}, {os.cpu_count()} cores, sample {arguments.sample} "
          f"x {arguments.repeat}")
    with tempfile.TemporaryDirectory() as folder:
        path, texts = corpus(arguments.sample, arguments.repeat, pathlib.Path(folder))
        print(f"{len(texts)} articles, {path.stat().st_size / 1e6:.1f} MB")
        extractor = quantivo.Extractor()
        extractor.extract(texts[0], format="text")  # warm-up
        print_rows("1 process, N threads, one model", [(n, thread_rate(extractor, texts, n))
                                                       for n in counts])
        sys.stdout.flush()
        print_rows("Dask local cluster, N processes",
                   [(n, dask_rate(path, n, arguments.partition_lines, pathlib.Path(folder)))
                    for n in counts])


if __name__ == "__main__":
    main()
