#!/usr/bin/env python3
"""Scores quantivo-extract against the hand-annotated statements of change.

The set (tests/statements/statements.jsonl) refers to sentences of several
sources in ../shared/data by source, document id, code-point offsets and a
hash; the texts are read from there at run time (tools/statement_sources.py
says how each source becomes documents and how the sentences that can hold a
percentage are chosen, without the program's own splitter or percent check).
Every document of every source goes through quantivo-extract, which analyses
it as the host does, and each record is compared with the annotation of the
sentence it lies in:

  recall     annotated statements found (same sentence, same percent value)
  precision  records that are annotated statements (a record from a sentence
             outside the set is a false find)
  direction  found statements with the annotated polarity
  goal/start found statements whose stated goal/start value the record gives
  two-levels changes given only by two levels (records of the rule
             "two-levels" against the annotated ones, same start and goal),
             scored apart so that the figures above stay comparable

The source treebanks/squoia-de and the news articles whose id leaves 4 when
divided by 5 are held out: scored apart and never used to tune the rules.
The share of records over the news sample titled "Vergleich" (the fallback
title) is printed too.

Exit status: 0; 1 when a figure is below its floor (or has no value while a
floor is set for it) or the title share is above its ceiling; 2 on bad input
or a set that no longer fits the data or the sentence selection; 77 when the
news sample is missing (the tests treat it as a skip).
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

import statement_sources

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIP = 77
FIGURES = ("recall", "precision", "direction", "goal", "start",
           "two_levels_recall", "two_levels_precision")
HELD_OUT_SOURCE = "squoia-de"
TWO_LEVELS = "two-levels"
FALLBACK_TITLE = "Vergleich"


def is_held_out(source, article_id):
    return source == HELD_OUT_SOURCE or (source == "news" and article_id % 5 == 4)


def part_of(source, article_id):
    return "held-out" if is_held_out(source, article_id) else "dev"


def read_set(path):
    with open(path, encoding="utf-8") as lines:
        entries = [json.loads(line) for line in lines if line.strip()]
    for entry in entries:
        entry.setdefault("source", "news")
    return entries


def attach_texts(entries, corpus):
    """Gives each annotated sentence its text; refuses a set that no longer
    fits the data (another version of a source) or the sentence selection."""
    for entry in entries:
        document = corpus.get(entry["source"], {}).get(entry["article"])
        if document is None:
            raise ValueError(f"{entry['source']} {entry['article']!r} is not in the data")
        sentence = document.text[entry["start"]:entry["end"]]
        if statement_sources.sentence_hash(sentence) != entry["sha256"]:
            raise ValueError(f"{entry['source']} {entry['article']!r} "
                             f"[{entry['start']}, {entry['end']}): hash differs")
        entry["text"] = sentence


def unannotated(entries, corpus):
    """Sentences the selection picks that the set lacks, and entries of the
    set that the selection does not pick."""
    annotated = {(e["source"], e["article"], e["start"], e["end"]) for e in entries}
    selected = set()
    for source, documents in corpus.items():
        for article_id, document in documents.items():
            for start, end in document.candidates():
                selected.add((source, article_id, start, end))
    return sorted(selected - annotated, key=str), sorted(
        key for key in annotated - selected if key[0] in corpus)


def run_extract(binary, documents, jobs):
    """Records of quantivo-extract for [(key, text)], each with its key."""
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", encoding="utf-8",
                                     delete=False) as batch:
        for number, (_, text) in enumerate(documents):
            batch.write(json.dumps({"id": number, "text": text}, ensure_ascii=False) + "\n")
    try:
        done = subprocess.run([binary, "--jobs", str(jobs), batch.name], capture_output=True,
                              text=True, check=False)
    finally:
        os.unlink(batch.name)
    if done.returncode != 0:
        raise RuntimeError(f"{binary} failed ({done.returncode}): {done.stderr.strip()}")
    lines = [json.loads(line) for line in done.stdout.splitlines() if line.strip()]
    return [(documents[line["id"]][0], line["record"]) for line in lines]


class Squeezed:
    """A text with its runs of white space made one blank, and the way back to
    the text's own offsets: records give their sentence stripped and may join
    the lines of a paragraph."""

    def __init__(self, text):
        chars, self.index, blank = [], [], True
        for i, char in enumerate(text):
            if char.isspace():
                if not blank:
                    chars.append(" ")
                    self.index.append(i)
                blank = True
            else:
                chars.append(char)
                self.index.append(i)
                blank = False
        self.text = "".join(chars)

    def spans(self, fragment, start=0, end=None):
        """Every occurrence of the fragment as (start, end) in the text."""
        fragment = " ".join(fragment.split())
        found = []
        if not fragment:
            return found
        at = self.text.find(fragment, start, end)
        while at >= 0:
            found.append((self.index[at], self.index[at + len(fragment) - 1] + 1))
            at = self.text.find(fragment, at + 1, end)
        return found

    def squeezed_offset(self, offset):
        # The first squeezed position at or after an offset of the text.
        low, high = 0, len(self.index)
        while low < high:
            middle = (low + high) // 2
            if self.index[middle] < offset:
                low = middle + 1
            else:
                high = middle
        return low


def anchor_text(record):
    if record.get("rule") == TWO_LEVELS:
        return record.get("goal_level_text") or record.get("start_level_text") or ""
    percent = record.get("percent")
    return percent if isinstance(percent, str) else ""


def place_records(records, entries, corpus):
    """Maps each record to the annotated sentence its amount lies in; records
    from elsewhere go to `outside`."""
    units = {}
    for entry in entries:
        units.setdefault((entry["source"], entry["article"]), []).append(entry)
    squeezed = {}
    found = {id(entry): [] for entry in entries}
    outside = []
    for key, record in records:
        source, article_id = key
        document = corpus[source][article_id]
        if key not in squeezed:
            squeezed[key] = Squeezed(document.text)
        entry = locate(squeezed[key], units.get(key, []), record)
        if entry is None:
            outside.append((key, record))
        else:
            found[id(entry)].append(record)
    return found, outside


def locate(text, units, record):
    """The unit that holds the record's amount (or its levels), or None."""
    sentences = text.spans(record.get("sentence") or "")
    if not sentences:
        return None
    candidates = []
    for start, end in sentences:
        for span in text.spans(anchor_text(record), text.squeezed_offset(start),
                               text.squeezed_offset(end)):
            candidates += [u for u in units if u["start"] <= span[0] < u["end"]]
        if not candidates:
            candidates = [u for u in units if u["start"] < end and start < u["end"]]
        if candidates:
            break
    value = magnitude(record.get("percent_value"))
    for unit in candidates:
        if any(same_value(s.get("percent_value"), value) for s in unit["statements"]):
            return unit
    return candidates[0] if candidates else None


def same_value(a, b):
    return a is not None and b is not None and math.isclose(a, b, rel_tol=1e-6, abs_tol=1e-12)


def magnitude(value):
    """A signed amount (*−0,1 Prozent*) carries its sign in the value; the set
    annotates the amount and its direction apart."""
    return None if value is None else abs(value)


def match(statements, records, same):
    """Pairs annotated statements with records that `same` accepts, in order;
    returns the pairs and the records left over."""
    left = list(records)
    pairs = []
    for statement in statements:
        for record in left:
            if same(statement, record):
                pairs.append((statement, record))
                left.remove(record)
                break
        else:
            pairs.append((statement, None))
    return pairs, left


def same_amount(statement, record):
    return same_value(statement["percent_value"], magnitude(record.get("percent_value")))


def same_levels(statement, record):
    return (same_value(statement["start_value"], record.get("start_level_value"))
            and same_value(statement["goal_value"], record.get("goal_level_value")))


def is_two_levels(item, key):
    return item.get(key) == TWO_LEVELS


class Tally:
    def __init__(self):
        self.sentences = 0
        self.gold = self.found = self.records = 0
        self.direction = 0
        self.stated = {"goal": 0, "start": 0}
        self.agreeing = {"goal": 0, "start": 0}
        self.two_gold = self.two_found = self.two_records = 0
        self.notes = []

    def add(self, other):
        for name, value in vars(other).items():
            if isinstance(value, int):
                setattr(self, name, getattr(self, name) + value)
            elif isinstance(value, dict):
                for key in value:
                    getattr(self, name)[key] += value[key]
            else:
                getattr(self, name).extend(value)

    def figures(self):
        def ratio(a, b):
            return a / b if b else None  # nothing to measure
        return {
            "recall": ratio(self.found, self.gold),
            "precision": ratio(self.found, self.records),
            "direction": ratio(self.direction, self.found),
            "goal": ratio(self.agreeing["goal"], self.stated["goal"]),
            "start": ratio(self.agreeing["start"], self.stated["start"]),
            "two_levels_recall": ratio(self.two_found, self.two_gold),
            "two_levels_precision": ratio(self.two_found, self.two_records),
        }

    def counts(self):
        return (f"{self.sentences} sentences, {self.gold} statements, {self.records} records, "
                f"{self.found} found, {self.direction} right direction, goal "
                f"{self.agreeing['goal']}/{self.stated['goal']}, start "
                f"{self.agreeing['start']}/{self.stated['start']}; two levels "
                f"{self.two_found} of {self.two_gold} found, {self.two_records} records")


def describe(record):
    return (f"{record.get('rule') or ''} {record.get('percent')!r} {record.get('percent_value')} "
            f"polarity {record.get('polarity')} change {record.get('change_expression')!r} goal "
            f"{record.get('goal_level_value')} start {record.get('start_level_value')}").strip()


def where(entry):
    return f"{entry['source']} {entry['article']}@{entry['start']}"


def score_sentence(tally, entry, records):
    statements = [s for s in entry["statements"] if not is_two_levels(s, "kind")]
    two_levels = [s for s in entry["statements"] if is_two_levels(s, "kind")]
    amounts = [r for r in records if not is_two_levels(r, "rule")]
    levels = [r for r in records if is_two_levels(r, "rule")]
    tally.sentences += 1
    tally.gold += len(statements)
    tally.records += len(amounts)
    tally.two_gold += len(two_levels)
    tally.two_records += len(levels)
    pairs, extra = match(statements, amounts, same_amount)
    for statement, record in pairs:
        if record is None:
            tally.notes.append(f"MISS   {where(entry)} {statement['percent']!r} "
                               f"{statement['polarity']:+d} | {entry['text']}")
            continue
        tally.found += 1
        if record.get("polarity") == statement["polarity"]:
            tally.direction += 1
        else:
            tally.notes.append(f"DIRECTION {where(entry)} {describe(record)} | {entry['text']}")
        for level in ("goal", "start"):
            stated = statement[f"{level}_value"]
            if stated is None:
                continue
            tally.stated[level] += 1
            if same_value(stated, record.get(f"{level}_level_value")):
                tally.agreeing[level] += 1
            else:
                tally.notes.append(f"{level.upper():9} {where(entry)} annotated {stated}, "
                                   f"{describe(record)} | {entry['text']}")
    for record in extra:
        tally.notes.append(f"FALSE  {where(entry)} {describe(record)} | {entry['text']}")
    pairs, extra = match(two_levels, levels, same_levels)
    for statement, record in pairs:
        if record is None:
            tally.notes.append(f"MISS-2 {where(entry)} from {statement['start_value']} to "
                               f"{statement['goal_value']} | {entry['text']}")
        else:
            tally.two_found += 1
    for record in extra:
        tally.notes.append(f"FALSE-2 {where(entry)} {describe(record)} | {entry['text']}")


def score(entries, found, outside):
    """A tally per (source, part)."""
    tallies = {}
    for entry in entries:
        key = (entry["source"], part_of(entry["source"], entry["article"]))
        score_sentence(tallies.setdefault(key, Tally()), entry, found[id(entry)])
    for (source, article_id), record in outside:
        tally = tallies.setdefault((source, part_of(source, article_id)), Tally())
        if is_two_levels(record, "rule"):
            tally.two_records += 1
        else:
            tally.records += 1
        tally.notes.append(f"FALSE  {source} {article_id} (sentence outside the set) "
                           f"{describe(record)} | {record.get('sentence')}")
    return tallies


def totals(tallies):
    parts = {"dev": Tally(), "held-out": Tally()}
    for (_, part), tally in tallies.items():
        parts[part].add(tally)
    return parts


def title_share(records):
    """(records titled with the fallback, records) over the news sample."""
    news = [record for (source, _), record in records if source == "news"]
    return sum(1 for r in news if r.get("title") == FALLBACK_TITLE), len(news)


def parse_limits(text, names):
    limits = {}
    for item in filter(None, (text or "").split(",")):
        name, _, value = item.partition("=")
        if name not in names:
            raise argparse.ArgumentTypeError(f"unknown figure {name!r}")
        limits[name] = float(value)
    return limits


def check_floors(figures, floors, part):
    """Messages for figures below their floor; a floor whose figure has no
    value (nothing left to measure) fails too rather than passing unseen."""
    failed = []
    for name, floor in floors.items():
        value = figures.get(name)
        if value is None:
            failed.append(f"FAILED: {part} {name} has no value but a floor of {floor}")
        elif value < floor:
            failed.append(f"FAILED: {part} {name} {value:.3f} is below its floor {floor}")
    return failed


def check_ceiling(share, ceiling):
    if ceiling is None:
        return []
    if share is None:
        return [f"FAILED: no records over the news sample to measure the {FALLBACK_TITLE} "
                f"share against its ceiling {ceiling}"]
    if share > ceiling:
        return [f"FAILED: {share:.3f} of the news sample's records are titled "
                f"{FALLBACK_TITLE}, above the ceiling {ceiling}"]
    return []


def print_row(label, tally):
    figures = "  ".join(f"{name.replace('two_levels_', '2l-')} " +
                        ("n/a" if value is None else f"{value:.3f}")
                        for name, value in tally.figures().items())
    print(f"{label:20}  {figures}\n{'':20}  {tally.counts()}")


def load_corpus(data):
    return {source: statement_sources.documents(data, source)
            for source in statement_sources.SOURCES if statement_sources.available(data, source)}


def list_unannotated(missing, corpus):
    for source, article_id, start, end in missing:
        text = corpus[source][article_id].text[start:end]
        print(json.dumps({"source": source, "article": article_id, "start": start, "end": end,
                          "sha256": statement_sources.sentence_hash(text), "text": text},
                         ensure_ascii=False))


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
    parser.add_argument("--unannotated", action="store_true",
                        help="print the selected sentences the set lacks (with their text, "
                             "for annotating; never commit that output) and stop")
    parser.add_argument("--floor", type=lambda t: parse_limits(t, FIGURES), default={},
                        help="e.g. recall=0.9,precision=0.9: fail when the dev part is below")
    parser.add_argument("--held-out-floor", type=lambda t: parse_limits(t, FIGURES),
                        default={}, help="the same for the held-out part")
    parser.add_argument("--ceiling", type=lambda t: parse_limits(t, ("vergleich",)), default={},
                        help="vergleich=0.2: fail when a larger share of the news sample's "
                             "records is titled Vergleich")
    args = parser.parse_args()

    sample = os.path.join(args.data, "news/articles.jsonl")
    if not os.path.exists(sample):
        print(f"SKIPPED: no news sample at {sample}")
        return SKIP
    try:
        corpus = load_corpus(args.data)
        entries = [e for e in read_set(args.set) if e["source"] in corpus]
        missing, unselected = unannotated(entries, corpus)
        if args.unannotated:
            list_unannotated(missing, corpus)
            return 0
        if missing or unselected:
            raise ValueError(f"the set lacks {len(missing)} selected sentences "
                             f"(--unannotated lists them) and holds {len(unselected)} "
                             f"the selection does not pick {unselected[:3]}")
        attach_texts(entries, corpus)
        documents = [((source, article_id), document.text)
                     for source, docs in corpus.items() for article_id, document in docs.items()]
        records = run_extract(args.extract, documents, args.jobs)
    except (OSError, ValueError, RuntimeError) as error:
        print(f"score_statements: {error}", file=sys.stderr)
        return 2
    skipped = [s for s in statement_sources.SOURCES if s not in corpus]
    if skipped:
        print(f"not scored (no data): {', '.join(skipped)}", file=sys.stderr)
    found, outside = place_records(records, entries, corpus)
    tallies = score(entries, found, outside)
    parts = totals(tallies)
    fallback, news_records = title_share(records)
    share = fallback / news_records if news_records else None

    if args.json:
        print(json.dumps({
            "sources": {f"{source} {part}": tally.figures()
                        for (source, part), tally in sorted(tallies.items())},
            **{part: tally.figures() for part, tally in parts.items()},
            "vergleich": share,
        }, indent=2))
    else:
        for (source, part), tally in sorted(tallies.items(), key=lambda item: item[0][1]):
            if args.verbose:
                for note in tally.notes:
                    print(f"[{source} {part}] {note}")
        for (source, part), tally in sorted(tallies.items(), key=lambda item: item[0][1]):
            print_row(f"{source} {part}", tally)
        for part, tally in parts.items():
            print_row(f"all {part}", tally)
        print(f"titled {FALLBACK_TITLE}: {fallback} of {news_records} records over the news "
              f"sample" + ("" if share is None else f" ({share:.1%})"))
    failed = (check_floors(parts["dev"].figures(), args.floor, "dev")
              + check_floors(parts["held-out"].figures(), args.held_out_floor, "held-out")
              + check_ceiling(share, args.ceiling.get("vergleich")))
    for message in failed:
        print(message)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
