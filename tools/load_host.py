#!/usr/bin/env python3
"""Load run of the host: REQUESTS articles of the news sample (cycled) through
one host process over its native-messaging channel, one request at a time as
the browser sends them. Checks that every request is answered with one whole
frame of JSON carrying its tab id and that the host ends with status 0; prints
requests per second and the host's memory (current and peak resident size)
after the warm-up pass over the sample and at the end, so a leak shows as
growth between the two.

    tools/load_host.py HOST ARTICLES.jsonl [REQUESTS]
"""
import json
import subprocess
import sys
import time

from native_messaging import exchange, request


def memory_mib(pid):
    """Current and peak resident size of the process, in MiB."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    return int(fields["VmRSS"][0]) / 1024, int(fields["VmHWM"][0]) / 1024


def main():
    host_path, articles_path = sys.argv[1], sys.argv[2]
    total = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    with open(articles_path, encoding="utf-8") as lines:
        articles = [json.loads(line)["text"] for line in lines if line.strip()]
    host = subprocess.Popen([host_path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    warm_up = len(articles)
    failures = 0
    records = 0
    started = time.monotonic()
    mark = (started, 0)
    after_warm_up = None
    for sent in range(total):
        content = exchange(host, request(sent, articles[sent % len(articles)], title=""))
        if content is None:
            sys.exit(f"request {sent}: the host ended without an answer")
        try:
            answer = json.loads(content)
            if answer["tab_id"] != sent:
                raise ValueError(f"tab id {answer['tab_id']}")
            records += sum(len(group) for group in answer["result"])
        except (ValueError, KeyError) as failure:
            failures += 1
            print(f"request {sent}: bad answer: {failure}", file=sys.stderr)
        done = sent + 1
        if done == warm_up or done % 1000 == 0 or done == total:
            now = time.monotonic()
            rss, peak = memory_mib(host.pid)
            rate = (done - mark[1]) / (now - mark[0])
            print(f"{done:6d} requests  {rate:6.1f} req/s since last line  "
                  f"RSS {rss:7.1f} MiB  peak {peak:7.1f} MiB", flush=True)
            mark = (now, done)
            if done == warm_up:
                after_warm_up = (rss, peak)
    elapsed = time.monotonic() - started
    rss, peak = memory_mib(host.pid)
    host.stdin.close()
    status = host.wait()
    print(f"answered {total - failures} of {total} requests ({records} records) in {elapsed:.0f} s: "
          f"{total / elapsed:.1f} requests/s; exit status {status}")
    if after_warm_up:
        print(f"after warm-up ({warm_up} requests): RSS {after_warm_up[0]:.1f} MiB, "
              f"peak {after_warm_up[1]:.1f} MiB; at the end: RSS {rss:.1f} MiB, peak {peak:.1f} MiB")
    sys.exit(1 if failures or status != 0 else 0)


if __name__ == "__main__":
    main()
