#!/usr/bin/env python3
"""Drives the host over its native-messaging channel: one short request
first (start-up to first answer, model loading included), then every article
of the news sample, one at a time. Prints the figures as one JSON object.

    tools/bench_host.py HOST ARTICLES.jsonl
"""
import json
import resource
import statistics
import subprocess
import sys
import time

from native_messaging import exchange, request


def answer(host, framed):
    if exchange(host, framed) is None:
        sys.exit("the host ended without an answer")


def main():
    binary, sample = sys.argv[1], sys.argv[2]
    with open(sample, encoding="utf-8") as lines:
        texts = [json.loads(line)["text"] for line in lines]
    started = time.perf_counter()
    host = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    answer(host, request(0, "<p>Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro.</p>"))
    first = time.perf_counter() - started
    times = []
    for number, text in enumerate(texts, 1):
        asked = time.perf_counter()
        answer(host, request(number, text))
        times.append(time.perf_counter() - asked)
    host.stdin.close()
    host.wait()
    times.sort()
    print(json.dumps({
        "first_answer_ms": 1000 * first,
        "seconds": sum(times),
        "median_ms": 1000 * statistics.median(times),
        "p95_ms": 1000 * times[int(0.95 * (len(times) - 1))],
        "rss_kib": resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss,
    }))


if __name__ == "__main__":
    main()
