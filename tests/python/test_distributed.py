"""python3 -m quantivo.distributed: partitions, and runs on a local Dask cluster on 127.0.0.1.

The planning tests take the runner from the source tree, so they run without
the native module and without Dask; the runs need both.
"""

import gzip
import io
import json
import os
import signal
import subprocess
import sys
import threading
import time

import pytest

from conftest import MODULE_DIR, quantivo_extract, run_quantivo_extract, source_module, write_articles


planning = source_module("distributed")
plan_partitions = planning.plan_partitions
expand_inputs = planning.expand_inputs


@pytest.fixture(scope="module")
def distributed_runner(extractor):
    """The runner as the workers import it: from the built package."""
    return pytest.importorskip("quantivo.distributed", reason="the Python module is not built")


@pytest.fixture(scope="module")
def client(dask_client):
    return dask_client


# ---- planning (no cluster) ------------------------------------------------------

@pytest.mark.parametrize("content, size, expected", [
    # (first line, byte offset, lines) of each partition
    (b"a\nb\nc\n", 2, [(1, 0, 2), (3, 4, 1)]),
    (b"a\nb\nc\n", 3, [(1, 0, 3)]),
    (b"a\nb\nc", 2, [(1, 0, 2), (3, 4, 1)]),  # last line without a newline
    (b"a\nbb\n", 1, [(1, 0, 1), (2, 2, 1)]),
    (b"", 5, []),
])
def test_partitions_cover_every_line_once(tmp_path, content, size, expected):
    path = tmp_path / "in.jsonl"
    path.write_bytes(content)
    found = plan_partitions([str(path)], size)
    assert [(p.first_line, p.offset, p.lines) for p in found] == expected
    assert len({p.name for p in found}) == len(found)


def test_a_gzip_file_is_one_partition(tmp_path):
    path = tmp_path / "in.jsonl.gz"
    with gzip.open(path, "wb") as stream:
        stream.write(b"a\nb\nc\n")
    (partition,) = plan_partitions([str(path)], 1)
    assert partition.lines is None
    assert partition.name == f"in-{partition.fingerprint}.jsonl"


def test_output_names_stay_apart_for_inputs_of_one_name(tmp_path):
    paths = []
    for folder in ("x", "y"):
        (tmp_path / folder).mkdir()
        paths.append(str(write_articles(tmp_path / folder / "day.jsonl", ["{}"])))
    names = [p.name for p in plan_partitions(paths, 10)]
    assert len(set(names)) == 2 and all(name.startswith("day-") for name in names)


def test_globs_expand_sorted_and_missing_inputs_are_refused(tmp_path):
    for name in ("b.jsonl", "a.jsonl", "c.txt"):
        (tmp_path / name).write_text("{}\n")
    assert expand_inputs([str(tmp_path / "*.jsonl")]) == [str(tmp_path / "a.jsonl"),
                                                           str(tmp_path / "b.jsonl")]
    with pytest.raises(ValueError, match="no file matches"):
        expand_inputs([str(tmp_path / "*.gz")])
    with pytest.raises(ValueError, match="no such file"):
        expand_inputs([str(tmp_path / "none.jsonl")])


# A new version of an input, whatever its name, gets partitions of its own name.
def test_partition_names_follow_the_inputs_content_not_only_its_name(tmp_path):
    path = write_articles(tmp_path / "day.jsonl", ["{}", "{}"])
    first = [p.name for p in plan_partitions([str(path)], 1)]
    assert first == [p.name for p in plan_partitions([str(path)], 1)]  # stable
    with open(path, "a", encoding="utf-8") as stream:
        stream.write("{}\n")
    grown = [p.name for p in plan_partitions([str(path)], 1)]
    assert not set(first) & set(grown)


# ---- on a local cluster ---------------------------------------------------------


def output_lines(folder):
    return [line for name in sorted(os.listdir(folder)) if name.endswith(".jsonl")
            for line in (folder / name).read_text(encoding="utf-8").splitlines()]


def slow_articles(count, sentences=400):
    """Articles that each take the parser a good part of a second."""
    return [{"id": k, "text": " ".join(f"Der Umsatz der Firma {k}-{n} stieg um {n % 9 + 1} Prozent."
                                       for n in range(sentences))} for k in range(count)]


def test_two_workers_give_quantivo_extract_records_for_the_news_sample(distributed_runner, client, news, news_lines, tmp_path):
    summary = distributed_runner.run([str(news)], str(tmp_path), client, partition_lines=40)
    assert summary.partitions == 13 and summary.already_done == 0 and not summary.failed
    assert (summary.articles, summary.records, summary.bad_lines) == (514, len(news_lines), 0)
    assert sorted(output_lines(tmp_path)) == sorted(news_lines)
    # Both workers hold the model they loaded once.
    loaded = client.run(lambda: len(sys.modules["quantivo.dask"]._extractors))
    assert list(loaded.values()) == [1, 1]


def test_bad_lines_are_reported_and_the_rest_is_written(distributed_runner, client, tmp_path):
    good = {"id": "gut", "text": "Der Umsatz stieg um 5 Prozent."}
    plain = write_articles(tmp_path / "in.jsonl", [good, '{"id": 2, "text": "kaputt', "", {"id": 3}])
    unpacked = write_articles(tmp_path / "more.jsonl",
                              [{"id": "gz", "html": "<p>Die Kosten fielen um 2 Prozent.</p>"}])
    packed = tmp_path / "more.jsonl.gz"
    packed.write_bytes(gzip.compress(unpacked.read_bytes()))
    errors = io.StringIO()
    out = tmp_path / "out"
    summary = distributed_runner.run([str(plain), str(packed)], str(out), client, partition_lines=2,
                                     err=errors)
    assert (summary.articles, summary.records, summary.bad_lines) == (2, 2, 2)
    expected_lines, expected_problems = run_quantivo_extract(plain, unpacked)
    assert sorted(errors.getvalue().splitlines()) == sorted(expected_problems)
    assert [f"{plain}:2", f"{plain}:4"] == sorted(problem.split(": ")[0] for problem in expected_problems)
    assert sorted(output_lines(out)) == sorted(expected_lines)


def test_a_worker_killed_mid_run_loses_no_partition(distributed_runner, client, tmp_path):
    source = write_articles(tmp_path / "slow.jsonl", slow_articles(10))
    out = tmp_path / "out"
    done = {}
    runner = threading.Thread(target=lambda: done.update(summary=distributed_runner.run(
        [str(source)], str(out), client, partition_lines=1)))
    runner.start()
    while not list(out.glob("*.jsonl")) and runner.is_alive():
        time.sleep(0.02)
    pids = client.run(os.getpid)
    os.kill(next(iter(pids.values())), signal.SIGKILL)
    assert len(list(out.glob("*.jsonl"))) < 10, "the run ended before the worker was killed"
    runner.join()
    assert not done["summary"].failed and done["summary"].partitions == 10
    assert sorted(output_lines(out)) == sorted(quantivo_extract(source))


def test_a_rerun_after_a_crash_does_only_the_missing_partitions(extractor, tmp_path):
    pytest.importorskip("distributed", reason="Dask (python3-distributed) is missing")
    source = write_articles(tmp_path / "slow.jsonl", slow_articles(8))
    out = tmp_path / "out"
    command = [sys.executable, "-m", "quantivo.distributed", str(source), "--out", str(out),
               "--workers", "2", "--partition-lines", "1"]
    env = dict(os.environ, PYTHONPATH=str(MODULE_DIR))
    crashed = subprocess.Popen(command, env=env, start_new_session=True, stderr=subprocess.PIPE)
    while not list(out.glob("*.jsonl")) and crashed.poll() is None:
        time.sleep(0.02)
    os.killpg(crashed.pid, signal.SIGKILL)  # the client and its workers at once
    crashed.wait()
    survivors = {path.name: path.read_bytes() for path in out.glob("*.jsonl")}
    assert 0 < len(survivors) < 8, "the run should have been stopped half-way"

    rerun = subprocess.run(command, env=env, capture_output=True, text=True, check=False)
    assert rerun.returncode == 0, rerun.stderr
    assert "quantivo.distributed: dashboard at http://127.0.0.1:" in rerun.stderr
    assert f"8 partitions, {len(survivors)} already there" in rerun.stderr
    assert "8 articles" in rerun.stderr
    for name, content in survivors.items():
        assert (out / name).read_bytes() == content
    assert sorted(output_lines(out)) == sorted(quantivo_extract(source))


def statement(k):
    return {"id": k, "text": f"Der Umsatz stieg um {k + 1} Prozent."}


# Day 2's file of the same name is new work; a grown file is done anew, and
# what was written for its earlier version goes, so no line is there twice.
def test_new_input_under_a_known_name_is_extracted_not_skipped(distributed_runner, client, tmp_path):
    out = tmp_path / "out"
    days = []
    for day in ("day1", "day2"):
        (tmp_path / day).mkdir()
        days.append(write_articles(tmp_path / day / "articles.jsonl",
                                   [statement(k) for k in range(3 * len(days), 3 * len(days) + 3)]))
        summary = distributed_runner.run([str(days[-1])], str(out), client, partition_lines=2)
        assert (summary.articles, summary.already_done) == (3, 0)
    assert sorted(output_lines(out)) == sorted(quantivo_extract(*days))

    with open(days[1], "a", encoding="utf-8") as stream:
        stream.write(json.dumps(statement(6)) + "\n")
    summary = distributed_runner.run([str(days[1])], str(out), client, partition_lines=2)
    assert (summary.articles, summary.already_done, summary.removed) == (4, 0, 2)
    assert sorted(output_lines(out)) == sorted(quantivo_extract(*days))
    again = distributed_runner.run([str(days[1])], str(out), client, partition_lines=2)
    assert (again.articles, again.already_done, again.removed) == (4, 2, 0)


# The command's exit status: 0 when all is written, 1 after a bad line or a
# partition that could not be written; the summary line in every case.
@pytest.mark.parametrize("case", ["good", "bad line", "failed partition"])
def test_exit_status_says_whether_everything_was_written(distributed_runner, client, tmp_path, case,
                                                         capsys):
    lines = [statement(1), statement(2)] + (['{"id": 3, "text": '] if case == "bad line" else [])
    source = write_articles(tmp_path / "in.jsonl", lines)
    out = tmp_path / "out"
    if case == "failed partition":  # its counts cannot be written: a folder stands in the way
        (name,) = [p.name for p in plan_partitions([str(source)], 10)]
        (out / distributed_runner.STATS_FOLDER / f"{name}.json").mkdir(parents=True)
    status = distributed_runner.main([str(source), "--out", str(out), "--scheduler",
                                      client.scheduler.address])
    err = capsys.readouterr().err
    assert status == (0 if case == "good" else 1), err
    written = "0 articles, 0 records" if case == "failed partition" else "2 articles, 2 records"
    assert err.splitlines()[-1].startswith(written), err
    if case == "failed partition":
        assert ", 1 failed" in err and "not written" in err
    if case == "bad line":
        assert f"{source}:3: " in err


# A worker that cannot import the module stops the run with one line.
def test_a_worker_without_the_module_fails_in_one_line(distributed_runner, tmp_path):
    dask_distributed = pytest.importorskip("distributed")
    source = write_articles(tmp_path / "in.jsonl", [statement(1)])
    bare = {key: value for key, value in os.environ.items() if key != "PYTHONPATH"}
    with dask_distributed.LocalCluster(n_workers=0, host="127.0.0.1",
                                       dashboard_address="127.0.0.1:0") as cluster:
        worker = subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_worker",
                                   cluster.scheduler_address, "--nthreads", "1", "--no-nanny"],
                                  env=bare, cwd=tmp_path, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            with dask_distributed.Client(cluster) as client:
                client.wait_for_workers(1, timeout=60)
            done = subprocess.run([sys.executable, "-m", "quantivo.distributed", str(source),
                                   "--out", str(tmp_path / "out"), "--scheduler",
                                   cluster.scheduler_address],
                                  env=dict(os.environ, PYTHONPATH=str(MODULE_DIR)),
                                  capture_output=True, text=True, check=False, timeout=120)
        finally:
            worker.terminate()
            worker.wait()
    assert done.returncode == 1
    assert len(done.stderr.splitlines()) == 1, done.stderr
    assert done.stderr.startswith("quantivo.distributed: a worker cannot run quantivo: ")
    assert "quantivo" in done.stderr.split(": ", 2)[2], done.stderr
