#!/usr/bin/env python3
"""Scores quantivo-extract against the hand-annotated statements of change.

The set (tests/statements/statements.jsonl) refers to the news sample by
article id, code-point offsets and a hash of each sentence; the texts are read
from ../shared/data at run time. The set's articles go through
quantivo-extract, which analyses them as the host does, and each record is
compared with the annotation of its sentence:

  recall     annotated statements found (same sentence, same percent value)
  precision  records that are annotated statements
  direction  found statements with the annotated polarity
  goal/start found statements whose stated goal/start value the record gives

Articles whose id leaves 4 when divided by 5 are held out: they are scored
apart and never used to tune the rules.

Exit status: 0, or 1 when a figure of the dev part is below its --floor, 2 on
bad input, 77 when the news sample is missing (the tests treat it as a skip).
"""

import argparse
import hashlib
import json
import math
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = 77
FIGURES = ("recall", "precision", "direction", "goal", "start")


def sentence_hash(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()[:16]


def is_held_out(article_id):
    return article_id % 5 == 4


def read_set(path):
    with open(path, encoding="utf-8") as lines:
        return [json.loads(line) for line in lines if line.strip()]


def read_articles(path, wanted):
    articles = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            article = json.loads(line)
            if article["id"] in wanted:
                articles[article["id"]] = article["text"]
    return articles


def attach_texts(entries, articles):
    """Gives each annotated sentence its text; refuses a set that no longer
    fits the data (another version of the sample)."""
    for entry in entries:
        text = articles.get(entry["article"])
        if text is None:
            raise ValueError(f"article {entry['article']} is not in the news sample")
        sentence = text[entry["start"]:entry["end"]]
        if sentence_hash(sentence) != entry["sha256"]:
            raise ValueError(
                f"article {entry['article']} [{entry['start']}, {entry['end']}): hash differs")
        entry["text"] = sentence


def run_extract(binary, articles, jobs):
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", encoding="utf-8",
                                     delete=False) as batch:
        for article_id, text in sorted(articles.items()):
            batch.write(json.dumps({"id": article_id, "text": text}, ensure_ascii=False) + "\n")
    try:
        done = subprocess.run([binary, "--jobs", str(jobs), batch.name], capture_output=True,
                              text=True, check=False)
    finally:
        os.unlink(batch.name)
    if done.returncode != 0:
        raise RuntimeError(f"{binary} failed ({done.returncode}): {done.stderr.strip()}")
    return [json.loads(line) for line in done.stdout.splitlines() if line.strip()]


def squeeze(text):
    return " ".join(text.split())


def place_records(records, entries):
    """Maps each record to the annotated sentence it came from; records from a
    sentence outside the set go to `outside`."""
    by_text = {}
    for entry in entries:
        by_text.setdefault((entry["article"], squeeze(entry["text"])), entry)
    found = {id(entry): [] for entry in entries}
    outside = []
    for line in records:
        record = line["record"]
        entry = by_text.get((line["id"], squeeze(record.get("sentence") or "")))
        if entry is None:
            outside.append((line["id"], record))
        else:
            found[id(entry)].append(record)
    return found, outside


def same_value(a, b):
    return a is not None and b is not None and math.isclose(a, b, rel_tol=1e-6, abs_tol=1e-12)


def magnitude(value):
    """A signed amount (*−0,1 Prozent*) carries its sign in the value; the set
    annotates the amount and its direction apart."""
    return None if value is None else abs(value)


def match(statements, records):
    """Pairs annotated statements with records of the same percent value, in
    order; returns the pairs and the records left over."""
    left = list(records)
    pairs = []
    for statement in statements:
        for record in left:
            if same_value(statement["percent_value"], magnitude(record.get("percent_value"))):
                pairs.append((statement, record))
                left.remove(record)
                break
        else:
            pairs.append((statement, None))
    return pairs, left


class Tally:
    def __init__(self):
        self.sentences = 0
        self.gold = self.found = self.records = 0
        self.direction = 0
        self.stated = {"goal": 0, "start": 0}
        self.agreeing = {"goal": 0, "start": 0}
        self.notes = []

    def figures(self):
        def ratio(a, b):
            return a / b if b else None  # nothing to measure
        return {
            "recall": ratio(self.found, self.gold),
            "precision": ratio(self.found, self.records),
            "direction": ratio(self.direction, self.found),
            "goal": ratio(self.agreeing["goal"], self.stated["goal"]),
            "start": ratio(self.agreeing["start"], self.stated["start"]),
        }

    def counts(self):
        return (f"{self.sentences} sentences, {self.gold} statements, {self.records} records, "
                f"{self.found} found, {self.direction} right direction, goal "
                f"{self.agreeing['goal']}/{self.stated['goal']}, start "
                f"{self.agreeing['start']}/{self.stated['start']}")


def describe(record):
    return (f"{record.get('percent')!r} {record.get('percent_value')} polarity "
            f"{record.get('polarity')} change {record.get('change_expression')!r} goal "
            f"{record.get('goal_level_value')} start {record.get('start_level_value')}")


def score_sentence(tally, entry, records):
    tally.sentences += 1
    tally.gold += len(entry["statements"])
    tally.records += len(records)
    pairs, extra = match(entry["statements"], records)
    where = f"{entry['article']}@{entry['start']}"
    for statement, record in pairs:
        if record is None:
            tally.notes.append(f"MISS   {where} {statement['percent']!r} "
                               f"{statement['polarity']:+d} | {entry['text']}")
            continue
        tally.found += 1
        if record.get("polarity") == statement["polarity"]:
            tally.direction += 1
        else:
            tally.notes.append(f"DIRECTION {where} {describe(record)} | {entry['text']}")
        for level in ("goal", "start"):
            stated = statement[f"{level}_value"]
            if stated is None:
                continue
            tally.stated[level] += 1
            if same_value(stated, record.get(f"{level}_level_value")):
                tally.agreeing[level] += 1
            else:
                tally.notes.append(f"{level.upper():9} {where} annotated {stated}, "
                                   f"{describe(record)} | {entry['text']}")
    for record in extra:
        tally.notes.append(f"FALSE  {where} {describe(record)} | {entry['text']}")


def score(entries, found, outside):
    tallies = {"dev": Tally(), "held-out": Tally()}
    for entry in entries:
        part = "held-out" if is_held_out(entry["article"]) else "dev"
        score_sentence(tallies[part], entry, found[id(entry)])
    for article_id, record in outside:
        tally = tallies["held-out" if is_held_out(article_id) else "dev"]
        tally.records += 1
        tally.notes.append(f"FALSE  {article_id} (sentence outside the set) {describe(record)} "
                           f"| {record.get('sentence')}")
    return tallies


def parse_floors(text):
    floors = {}
    for item in filter(None, (text or "").split(",")):
        name, _, value = item.partition("=")
        if name not in FIGURES:
            raise argparse.ArgumentTypeError(f"unknown figure {name!r}")
        floors[name] = float(value)
    return floors


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--set", default=os.path.join(ROOT, "tests/statements/statements.jsonl"))
    parser.add_argument("--data", default=os.path.join(ROOT, "../shared/data"))
    parser.add_argument("--extract", default=os.path.join(ROOT, "build/quantivo-extract"))
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    parser.add_argument("--verbose", action="store_true",
                        help="list every miss, false find and disagreeing value")
    parser.add_argument("--json", action="store_true", help="print the figures as JSON")
    parser.add_argument("--floor", type=parse_floors, default={},
                        help="e.g. recall=0.9,precision=0.9: fail when the dev part is below")
    args = parser.parse_args()

    sample = os.path.join(args.data, "news/articles.jsonl")
    if not os.path.exists(sample):
        print(f"SKIPPED: no news sample at {sample}")
        return SKIP
    try:
        entries = read_set(args.set)
        articles = read_articles(sample, {entry["article"] for entry in entries})
        attach_texts(entries, articles)
        records = run_extract(args.extract, articles, args.jobs)
    except (OSError, ValueError, RuntimeError) as error:
        print(f"score_statements: {error}", file=sys.stderr)
        return 2
    found, outside = place_records(records, entries)
    tallies = score(entries, found, outside)

    if args.json:
        print(json.dumps({part: tally.figures() for part, tally in tallies.items()}, indent=2))
    for part, tally in tallies.items():
        if args.verbose:
            for note in tally.notes:
                print(f"[{part}] {note}")
        if not args.json:
            figures = "  ".join(f"{name} " + ("n/a" if value is None else f"{value:.3f}")
                                for name, value in tally.figures().items())
            print(f"{part:8}  {figures}\n          {tally.counts()}")
    low = {name: value for name, value in tallies["dev"].figures().items()
           if value is not None and value < args.floor.get(name, 0.0)}
    for name, value in low.items():
        print(f"FAILED: dev {name} {value:.3f} is below its floor {args.floor[name]}")
    return 1 if low else 0


if __name__ == "__main__":
    sys.exit(main())
