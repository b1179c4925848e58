"""Corpus extraction on a Dask cluster.

    python3 -m quantivo.distributed INPUT... --out DIR [--scheduler ADDRESS | --workers N]

The inputs are JSON Lines files (one article a line, as quantivo-extract reads
them: {"id": ..., "text" or "html": ...}), plain or gzip, named directly or by
glob patterns. They are cut into partitions of --partition-lines lines (a gzip
file, which cannot be entered in the middle, is one partition). Each
partition's records go to one file in DIR, each line exactly as
quantivo-extract writes it. A partition's file appears only once it is whole,
so a run that was stopped is finished by running the same command again: it
does only the partitions whose files are missing.

A partition's file is named by its input's file name, a fingerprint of the
input (its path, size and modification time) and its line range, so a new
input of the same name, a grown file or another --partition-lines never
passes for work already done. Files of an earlier version of an input (same
path, other fingerprint or partitioning) are removed, so that DIR never holds
a line twice.

Each worker loads the model once (quantivo.dask.worker_extractor); before any
partition is sent, every worker is checked, and one that cannot load the
module or the model stops the run with one line saying so. On several
machines the inputs and DIR must be on storage that every worker reaches,
under the same paths.
"""

from __future__ import annotations

import argparse
import dataclasses
import glob
import gzip
import hashlib
import json
import os
import sys
import time
import uuid
from typing import Iterable, Iterator, Sequence, TextIO

STATS_FOLDER = ".stats"  # per-partition counts, for the summary of a later run


@dataclasses.dataclass(frozen=True)
class Partition:
    """A stretch of lines of one input file and the output file it becomes."""

    path: str
    first_line: int  # 1-based
    offset: int  # byte offset of the first line in a plain file
    lines: int | None  # None: to the end of the file
    name: str
    fingerprint: str  # of the input when the run was planned


@dataclasses.dataclass
class PartitionResult:
    articles: int = 0
    records: int = 0
    bad: list[str] = dataclasses.field(default_factory=list)


@dataclasses.dataclass
class Summary:
    partitions: int = 0
    already_done: int = 0
    removed: int = 0  # files of earlier versions of the inputs
    articles: int = 0
    records: int = 0
    bad_lines: int = 0
    failed: list[str] = dataclasses.field(default_factory=list)  # partitions not written

    def add(self, result: PartitionResult) -> None:
        self.articles += result.articles
        self.records += result.records
        self.bad_lines += len(result.bad)

    def line(self) -> str:
        text = (f"{self.articles} articles, {self.records} records, {self.bad_lines} bad lines; "
                f"{self.partitions} partitions, {self.already_done} already there")
        if self.removed:
            text += f", {self.removed} of earlier versions of the inputs removed"
        if self.failed:
            text += f", {len(self.failed)} failed"
        return text


# ---- planning ----------------------------------------------------------------

def expand_inputs(patterns: Iterable[str]) -> list[str]:
    """Absolute paths of the inputs in the order given, globs expanded and sorted."""
    paths: list[str] = []
    for pattern in patterns:
        found = sorted(glob.glob(pattern, recursive=True)) if glob.has_magic(pattern) else [pattern]
        if not found:
            raise ValueError(f"{pattern}: no file matches")
        for path in found:
            if not os.path.isfile(path):
                raise ValueError(f"{path}: no such file")
            path = os.path.abspath(path)
            if path not in paths:
                paths.append(path)
    return paths


def _stem(path: str) -> str:
    name = os.path.basename(path)
    for suffix in (".gz", ".jsonl", ".ndjson", ".json"):
        if name.endswith(suffix):
            name = name[: -len(suffix)]
    return name


def fingerprint(path: str) -> str:
    """A stamp of the input as it is now: its absolute path, size and modification time."""
    status = os.stat(path)
    key = f"{os.path.abspath(path)}\0{status.st_size}\0{status.st_mtime_ns}"
    return hashlib.sha1(key.encode("utf-8", "surrogateescape")).hexdigest()[:16]


def _line_runs(path: str, every: int) -> Iterator[tuple[int, int, int]]:
    """(first line, byte offset, line count) of each run of `every` lines of a file."""
    first, offset, count, position, ends_with_newline = 1, 0, 0, 0, True
    with open(path, "rb") as stream:
        while chunk := stream.read(1 << 20):
            at = 0
            while (newline := chunk.find(b"\n", at)) >= 0:
                count += 1
                at = newline + 1
                if count == every:
                    yield first, offset, count
                    first, offset, count = first + count, position + at, 0
            position += len(chunk)
            ends_with_newline = chunk.endswith(b"\n")
    if position > offset:  # the rest, its last line perhaps without a newline
        yield first, offset, count + (0 if ends_with_newline else 1)


def plan_partitions(paths: Sequence[str], partition_lines: int) -> list[Partition]:
    partitions: list[Partition] = []
    for path in paths:
        stamp = fingerprint(path)
        stem = f"{_stem(path)}-{stamp}"
        if path.endswith(".gz"):
            partitions.append(Partition(path, 1, 0, None, f"{stem}.jsonl", stamp))
            continue
        for first, offset, count in _line_runs(path, partition_lines):
            name = f"{stem}.{first:09d}-{first + count - 1:09d}.jsonl"
            partitions.append(Partition(path, first, offset, count, name, stamp))
    return partitions


# ---- on the workers ------------------------------------------------------------

def _read_lines(partition: Partition) -> Iterator[tuple[int, bytes]]:
    """(line number, line without its newline) of the partition's lines."""
    for number, line in _raw_lines(partition):
        yield number, line[:-1] if line.endswith(b"\n") else line


def _raw_lines(partition: Partition) -> Iterator[tuple[int, bytes]]:
    if partition.lines is None:
        with gzip.open(partition.path, "rb") as stream:
            yield from enumerate(stream, start=partition.first_line)
        return
    with open(partition.path, "rb") as stream:
        stream.seek(partition.offset)
        for number in range(partition.first_line, partition.first_line + partition.lines):
            line = stream.readline()
            if not line:
                raise OSError(f"{partition.path}: ends before line {number} (changed since the run began?)")
            yield number, line


def _write_atomically(path: str, text: str) -> None:
    """Writes the file under a temporary name and renames it: it is whole or absent."""
    folder, name = os.path.split(path)
    temporary = os.path.join(folder, f".{name}.{uuid.uuid4().hex}.tmp")
    try:
        with open(temporary, "w", encoding="utf-8") as stream:
            stream.write(text)
            stream.flush()
            os.fsync(stream.fileno())
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def extract_partition(partition: Partition, out_dir: str, model_dir: str | None = None,
                      extractor=None) -> PartitionResult:
    """Analyses one partition and writes its output file (and its counts beside)."""
    if extractor is None:
        from quantivo.dask import worker_extractor

        extractor = worker_extractor(model_dir)
    if fingerprint(partition.path) != partition.fingerprint:
        raise OSError(f"{partition.path}: changed since the run began")
    result = PartitionResult()
    lines: list[str] = []
    for number, line in _read_lines(partition):
        try:
            found = extractor.record_lines(line)
        except (ValueError, RuntimeError) as error:
            result.bad.append(f"{partition.path}:{number}: {error}")
            continue
        if found is None:
            continue  # a blank line
        result.articles += 1
        result.records += len(found)
        lines.extend(found)
    # The counts first: a partition whose output exists always has them.
    stats = dict(dataclasses.asdict(result), input=partition.path,
                 fingerprint=partition.fingerprint)
    _write_atomically(os.path.join(out_dir, STATS_FOLDER, partition.name + ".json"),
                      json.dumps(stats))
    _write_atomically(os.path.join(out_dir, partition.name), "".join(f"{text}\n" for text in lines))
    return result


# ---- the run -------------------------------------------------------------------

def _stats(out_dir: str, name: str) -> dict | None:
    try:
        with open(os.path.join(out_dir, STATS_FOLDER, name + ".json"), encoding="utf-8") as stream:
            stats = json.load(stream)
    except (OSError, ValueError):
        return None
    return stats if isinstance(stats, dict) else None


def _earlier_result(out_dir: str, partition: Partition) -> PartitionResult | None:
    """What an earlier run wrote for the partition; None when it is not there, or
    was written for another version of the input."""
    if not os.path.exists(os.path.join(out_dir, partition.name)):
        return None
    stats = _stats(out_dir, partition.name)
    if stats is None or stats.get("fingerprint") != partition.fingerprint:
        return None
    return PartitionResult(articles=stats.get("articles", 0), records=stats.get("records", 0),
                           bad=list(stats.get("bad", [])))


def _remove_earlier_versions(out_dir: str, partitions: Sequence[Partition]) -> int:
    """Removes the files of the run's inputs that no partition of this run has:
    written from an earlier version of an input or with another partitioning."""
    planned = {partition.name for partition in partitions}
    inputs = {partition.path for partition in partitions}
    removed = 0
    for entry in sorted(os.listdir(os.path.join(out_dir, STATS_FOLDER))):
        name = entry[: -len(".json")]
        if not entry.endswith(".json") or name in planned:
            continue
        stats = _stats(out_dir, name)
        if stats is None or stats.get("input") not in inputs:
            continue
        for path in (os.path.join(out_dir, name), os.path.join(out_dir, STATS_FOLDER, entry)):
            if os.path.exists(path):
                os.unlink(path)
        removed += 1
    return removed


class _Progress:
    """One updating line on a terminal: partitions, articles and their rate."""

    def __init__(self, stream: TextIO, enabled: bool, total: int):
        self.stream, self.enabled, self.total = stream, enabled, total
        self.done = self.articles = 0
        self.start = time.monotonic()

    def advance(self, articles: int) -> None:
        self.done += 1
        self.articles += articles
        if self.enabled:
            rate = self.articles / max(time.monotonic() - self.start, 1e-9)
            self.stream.write(f"\r{self.done}/{self.total} partitions  {self.articles} articles  "
                              f"{rate:.1f} articles/s\x1b[K")
            self.stream.flush()

    def clear(self) -> None:
        if self.enabled:
            self.stream.write("\r\x1b[K")
            self.stream.flush()


def run(inputs: Sequence[str], out_dir: str, client, *, partition_lines: int = 1000,
        model_dir: str | None = None, err: TextIO | None = None,
        progress: bool = False) -> Summary:
    """Extracts the records of every partition of the inputs that DIR lacks."""
    err = err or sys.stderr
    from distributed import as_completed

    partitions = plan_partitions(expand_inputs(inputs), partition_lines)
    os.makedirs(os.path.join(out_dir, STATS_FOLDER), exist_ok=True)
    summary = Summary(partitions=len(partitions))
    summary.removed = _remove_earlier_versions(out_dir, partitions)
    todo = []
    for partition in partitions:
        earlier = _earlier_result(out_dir, partition)
        if earlier is None:
            todo.append(partition)
        else:
            summary.already_done += 1
            summary.add(earlier)
    if not todo:
        return summary

    from quantivo.dask import check_workers

    check_workers(client, model_dir)
    out_dir = os.path.abspath(out_dir)
    run_id = uuid.uuid4().hex[:8]
    futures = {client.submit(extract_partition, partition, out_dir, model_dir,
                             key=f"quantivo-{partition.name}-{run_id}"): partition
               for partition in todo}
    shown = _Progress(err, progress, len(todo))
    for future in as_completed(futures):
        partition = futures[future]
        try:
            result = future.result()
        except Exception as error:  # the partition stays missing; a rerun does it
            shown.clear()
            err.write(f"{partition.name}: not written: {type(error).__name__}: {error}\n")
            summary.failed.append(partition.name)
            continue
        if result.bad:
            shown.clear()
            err.writelines(f"{message}\n" for message in result.bad)
        summary.add(result)
        shown.advance(result.articles)
    shown.clear()
    return summary


def _arguments(argv: Sequence[str] | None) -> argparse.Namespace:
    parser = argparse.ArgumentParser(
        prog="python3 -m quantivo.distributed",
        description="Finds the statements of change in JSON Lines articles on a Dask cluster and "
                    "writes one JSON Lines file of records per input partition, each line as "
                    "quantivo-extract writes it. Running it again does only what is missing.")
    parser.add_argument("inputs", nargs="+", metavar="INPUT",
                        help="JSON Lines files or glob patterns (quote them); .gz is read as gzip")
    parser.add_argument("--out", required=True, metavar="DIR", help="folder of the output files")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", metavar="ADDRESS",
                       help="a running Dask scheduler, e.g. tcp://scheduler-host:8786")
    where.add_argument("--workers", type=int, metavar="N",
                       help="a local cluster of N worker processes (default: one per core)")
    parser.add_argument("--partition-lines", type=int, default=1000, metavar="N",
                        help="input lines per partition (default 1000)")
    parser.add_argument("--model", metavar="DIR",
                        help="model folder as the workers see it (default: the shipped model)")
    arguments = parser.parse_args(argv)
    if arguments.partition_lines < 1:
        parser.error("--partition-lines must be at least 1")
    if arguments.workers is not None and arguments.workers < 1:
        parser.error("--workers must be at least 1")
    return arguments


def _dashboard(client) -> str:
    link = client.dashboard_link
    try:
        import bokeh  # noqa: F401  (the dashboard's pages are drawn with it)
    except ImportError:
        return f"{link} (its pages need Bokeh, which is not installed)"
    return link


def main(argv: Sequence[str] | None = None) -> int:
    arguments = _arguments(argv)
    try:
        expand_inputs(arguments.inputs)  # before a cluster is started for nothing
    except ValueError as error:
        print(f"quantivo.distributed: {error}", file=sys.stderr)
        return 1
    from distributed import Client, LocalCluster

    from quantivo.dask import WorkerSetupError

    if arguments.scheduler:
        client = Client(arguments.scheduler)
    else:
        cluster = LocalCluster(n_workers=arguments.workers or os.cpu_count() or 1,
                               threads_per_worker=1, processes=True, host="127.0.0.1",
                               dashboard_address="127.0.0.1:0")
        client = Client(cluster)
        print(f"quantivo.distributed: dashboard at {_dashboard(client)}", file=sys.stderr)
    try:
        summary = run(arguments.inputs, arguments.out, client,
                      partition_lines=arguments.partition_lines, model_dir=arguments.model,
                      progress=sys.stderr.isatty())
    except (ValueError, OSError, RuntimeError, WorkerSetupError) as error:
        print(f"quantivo.distributed: {error}", file=sys.stderr)
        return 1
    finally:
        client.close()
        if not arguments.scheduler:
            cluster.close()
    print(summary.line(), file=sys.stderr)
    return 1 if summary.bad_lines or summary.failed else 0


if __name__ == "__main__":
    # Through the package, so that what goes to the workers refers to
    # quantivo.distributed, which they import, and not to this __main__.
    from quantivo.distributed import main as package_main

    sys.exit(package_main())
