#!/usr/bin/env python3
"""Fails when a tracked file quotes the third-party texts beside the project.

The news sample and the treebanks are not ours to publish: examples in code,
comments, tests and prose must be made up. This scans every tracked text file
for a run of --words or more consecutive words (letters and digits, case and
punctuation ignored) that also occurs in the news articles or in a treebank
sentence, and prints file:line and the run. Exit 0 when clean, 1 on a hit,
77 (skip) when the data folder is missing.
"""
import argparse
import glob
import html
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

SKIP = 77
WORD = re.compile(r"[^\W_]+")
ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})")

# Runs that any German writer produces unprompted, each with the reason it is
# generic. Keep it short: a run with a name, a place or a figure is a quote.
ALLOWED = {
    # "run in lower case, single spaces": "why any writer would write it",
}

# Files that are not prose or code: trained models, images, lock files.
SKIPPED_FILES = re.compile(
    r"^models/.*\.bin$|\.(png|jpe?g|gif|ico)$|(^|/)package-lock\.json$"
)


def words(text):
    return [w.lower() for w in WORD.findall(text)]


def news_texts(data):
    path = os.path.join(data, "news", "articles.jsonl")
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                yield json.loads(line)["text"]


def tiger_sentences(path):
    # iterparse keeps memory flat; a sentence is its terminals' words in order.
    for _, elem in ET.iterparse(path):
        if elem.tag == "s":
            yield " ".join(t.get("word", "") for t in elem.iter("t"))
            elem.clear()


def conllu_sentences(path):
    forms = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                if forms:
                    yield " ".join(forms)
                forms = []
            elif not line.startswith("#"):
                cols = line.split("\t")
                # Plain word rows only: a multi-word token's range row (1-2)
                # would repeat its parts' words.
                if len(cols) > 1 and cols[0].isdigit():
                    forms.append(cols[1])
    if forms:
        yield " ".join(forms)


def source_texts(data):
    yield from news_texts(data)
    tb = os.path.join(data, "treebanks")
    for path in sorted(glob.glob(os.path.join(tb, "**", "*.xml"), recursive=True)):
        yield from tiger_sentences(path)
    for path in sorted(glob.glob(os.path.join(tb, "**", "*.conllu"), recursive=True)):
        yield from conllu_sentences(path)


def ngrams(seq, n):
    return (tuple(seq[i : i + n]) for i in range(len(seq) - n + 1))


def source_runs(data, n):
    runs = set()
    for text in source_texts(data):
        runs.update(ngrams(words(text), n))
    return runs


def tracked_files(root):
    out = subprocess.run(
        ["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True
    ).stdout
    for name in out.decode("utf-8").split("\0"):
        if name and not SKIPPED_FILES.search(name):
            yield name


def read_text(path):
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError:  # listed but deleted in the work tree
        return None
    # Fuzz inputs mix text with control bytes: read them as text all the same.
    text = raw.replace(b"\0", b" ").decode("utf-8", errors="replace")
    # Quotes may hide behind JSON or C++ escapes and XML entities.
    return html.unescape(ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), text))


def file_words(text):
    """Each word with its line number, so that a run may span lines."""
    out = []
    for number, line in enumerate(text.split("\n"), 1):
        out.extend((w, number) for w in words(line))
    return out


def quoted_runs(text, runs, n):
    """(line, run) for each longest stretch of text made of runs in `runs`."""
    located = file_words(text)
    seq = [w for w, _ in located]
    i = 0
    while i <= len(seq) - n:
        if tuple(seq[i : i + n]) not in runs:
            i += 1
            continue
        # Extend the hit as far as it keeps matching, report it once.
        j = i + 1
        while j + n <= len(seq) and tuple(seq[j : j + n]) in runs:
            j += 1
        run = " ".join(seq[i : j + n - 1])
        if run not in ALLOWED:
            yield located[i][1], run
        i = j + n - 1


def hits(root, runs, n):
    for name in tracked_files(root):
        text = read_text(os.path.join(root, name))
        if text is not None:
            for line, run in quoted_runs(text, runs, n):
                yield name, line, run


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=os.path.join(root, "..", "shared", "data"))
    ap.add_argument("--words", type=int, default=6, help="shortest run reported")
    args = ap.parse_args()
    if not os.path.exists(os.path.join(args.data, "news", "articles.jsonl")):
        print(f"SKIP: no third-party data at {args.data}")
        return SKIP
    runs = source_runs(args.data, args.words)
    found = 0
    for name, line, run in hits(root, runs, args.words):
        print(f"{name}:{line}: {run}")
        found += 1
    if found:
        print(f"{found} run(s) quoted from ../shared/data: make the examples up")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
