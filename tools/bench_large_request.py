#!/usr/bin/env python3
"""Sends the host one request as large as a browser lets an extension send
(64 MiB) made of real news, and prints the host's peak resident memory and
times as /usr/bin/time -v reports them. The articles of the news sample
(../shared/data/news/articles.jsonl) are repeated, each as paragraphs, until the
request's content reaches the size.

    tools/bench_large_request.py HOST [MEBIBYTES]
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE = os.path.join(ROOT, "..", "shared", "data", "news", "articles.jsonl")


def content_of(size):
    with open(SAMPLE, encoding="utf-8") as sample:
        texts = [json.loads(line)["text"] for line in sample]
    pages = []
    for text in texts:
        pages.append("<h2>Artikel</h2>" + "".join(f"<p>{part}</p>" for part in text.split("\n") if part))
    parts, length = [], 0
    while length < size:
        for page in pages:
            parts.append(page)
            length += len(page.encode("utf-8"))
            if length >= size:
                break
    return "".join(parts)


def request_bytes(mebibytes):
    # Room for the members around the content and for its escapes.
    content = content_of(mebibytes * 2**20 - 2**16)
    body = json.dumps({"tab_id": 1, "article_title": "Nachrichten", "article_content": content}).encode()
    while len(body) > mebibytes * 2**20:
        content = content[: len(content) - (len(body) - mebibytes * 2**20) - 64]
        body = json.dumps({"tab_id": 1, "article_title": "Nachrichten", "article_content": content}).encode()
    return struct.pack("=I", len(body)) + body


def figure(report, label):
    match = re.search(r"^\s*" + re.escape(label) + r": (.*)$", report, re.MULTILINE)
    return match.group(1) if match else "?"


def main():
    host = sys.argv[1]
    mebibytes = int(sys.argv[2]) if len(sys.argv) > 2 else 64
    frame = request_bytes(mebibytes)
    with tempfile.TemporaryDirectory() as work:
        request = os.path.join(work, "request")
        report = os.path.join(work, "time")
        with open(request, "wb") as out:
            out.write(frame)
        with open(request, "rb") as stdin:
            run = subprocess.run(["/usr/bin/time", "-v", "-o", report, host], stdin=stdin,
                                 capture_output=True, check=False)
        with open(report, encoding="utf-8") as times:
            report_text = times.read()
    if run.returncode != 0 or len(run.stdout) < 4:
        sys.exit(f"the host failed (status {run.returncode}): {run.stderr[-500:]!r}")
    (length,) = struct.unpack("=I", run.stdout[:4])
    answer = json.loads(run.stdout[4 : 4 + length])
    records = sum(len(group) for group in answer["result"])
    peak_kib = int(figure(report_text, "Maximum resident set size (kbytes)"))
    print(f"request of {len(frame) - 4:,} bytes ({mebibytes} MiB) of news paragraphs")
    print(f"  peak RSS             {peak_kib / 1024:.0f} MiB")
    print(f"  elapsed              {figure(report_text, 'Elapsed (wall clock) time (h:mm:ss or m:ss)')}")
    print(f"  processor            {figure(report_text, 'User time (seconds)')} s user, "
          f"{figure(report_text, 'System time (seconds)')} s system")
    print(f"  answer               {length:,} bytes, {records:,} records"
          + (f", {answer['records_left_out']:,} left out" if answer.get("truncated") else ""))


if __name__ == "__main__":
    main()
