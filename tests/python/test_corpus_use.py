"""What corpus work needs from the module: a fixed record schema with offsets into the
article text, streaming with pipe(), pickling, and trees as CoNLL-U."""

import json
import multiprocessing
import pickle
import re
import subprocess

import pytest

from conftest import BINARY_DIR

CHANGE = "Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro."


def news_articles(news, limit=None):
    lines = news.read_text(encoding="utf-8").splitlines()
    return [json.loads(line) for line in lines[:limit]]


# ---- schema and offsets -----------------------------------------------------

def squeezed(text):
    return re.sub(r"\s+", "", text)


def place_problems(text, record):
    """How the record's offsets fail to point at its phrases in `text` (empty when they do)."""
    problems = []
    if text[record["sentence_start"]:record["sentence_end"]] != record["sentence"]:
        problems.append("sentence")
    for name, phrase in (("percent", record["percent"]), ("change", record["change_expression"])):
        start, end = record[f"{name}_start"], record[f"{name}_end"]
        if phrase is None:
            if start is not None or end is not None:
                problems.append(f"{name}: offsets without a phrase")
            continue
        if not record["sentence_start"] <= start < end <= record["sentence_end"]:
            problems.append(f"{name}: outside the sentence")
            continue
        # The phrase is its words joined with German spacing: it is the slice up to
        # white space, unless a string correction changed a word of it. Words apart
        # ("7 oder 8 Prozent" for "7 Prozent") span from the first to the last.
        piece, words = text[start:end], phrase.split()
        if squeezed(piece) != squeezed(phrase) and not (
                len(words) > 1 and piece.startswith(words[0]) and piece.endswith(words[-1])):
            problems.append(f"{name}: {piece!r} for {phrase!r}")
    return problems


def test_every_record_has_every_key_and_its_place_over_the_news_sample(module, extractor, news):
    differing = []
    count = 0
    for article in news_articles(news):
        text = extractor.article_text(article["text"], format="text")
        assert text == article["text"], "plain text is its own article text"
        for record in extractor.extract(article["text"], format="text"):
            count += 1
            assert tuple(record) == module.RECORD_KEYS
            assert all(value != "" for value in record.values())
            problems = place_problems(text, record)
            assert "sentence" not in problems and not any("outside" in p for p in problems)
            differing += [(article["id"], p) for p in problems]
    assert count > 50
    # Phrases whose slice differs from the words: each one a word the corrections
    # rewrote (a glued sign split off, a dash or a digit group changed).
    assert len(differing) <= max(3, count / 20), differing
    for _, problem in differing:
        assert re.search(r"[\u2212\u2013+\-'\u00a0\u200b]|\d \d", problem), problem


@pytest.mark.parametrize("content, title, form, expected_text", [
    (f"<p>Einleitung.</p><p>Es hieß: {CHANGE}</p>", "Die <b>Bilanz</b>", "html",
     f"Die Bilanz\n\nEinleitung.\n\nEs hieß: {CHANGE}"),
    (f"Erster Absatz.\n\n\n  Zweiter: {CHANGE}\n", "Titel", "text",
     f"Titel\n\nErster Absatz.\n\n\n  Zweiter: {CHANGE}\n"),
    (f"Ein Stück \u201eKöln\u201c: Der Umsatz stieg um -5\u00a0% auf 3\u200b000 Euro.", None, "text",
     "Ein Stück \u201eKöln\u201c: Der Umsatz stieg um -5\u00a0% auf 3\u200b000 Euro."),
])
def test_offsets_point_into_the_article_text(extractor, content, title, form, expected_text):
    text = extractor.article_text(content, title, format=form)
    assert text == expected_text
    (record,) = extractor.extract(content, title, format=form)
    assert text[record["sentence_start"]:record["sentence_end"]] == record["sentence"]
    percent = text[record["percent_start"]:record["percent_end"]]
    assert percent in ("5 Prozent", "-5\u00a0%")
    assert text[record["change_start"]:record["change_end"]] == "stieg"


def test_a_record_without_levels_has_them_as_none(extractor):
    (record,) = extractor.extract("<p>Die Kosten stiegen um 5 Prozent.</p>")
    for key in ("start_level", "goal_level", "start_level_value", "goal_level_value",
                "start_level_text", "goal_level_text"):
        assert record[key] is None, key


# ---- pipe and pickling ------------------------------------------------------

@pytest.mark.parametrize("threads, batch_size", [(1, 4), (4, 3), (3, 50)])
def test_pipe_gives_extract_results_in_input_order(extractor, news, threads, batch_size):
    texts = [a["text"] for a in news_articles(news, 60)]
    expected = [extractor.extract(text, format="text") for text in texts]
    assert sum(map(len, expected)) > 0
    found = list(extractor.pipe(iter(texts), threads=threads, batch_size=batch_size, format="text"))
    assert found == expected
    pairs = list(extractor.pipe(((t, {"n": k}) for k, t in enumerate(texts)), threads=threads,
                                batch_size=batch_size, as_tuples=True, format="text"))
    assert pairs == [(records, {"n": k}) for k, records in enumerate(expected)]


def test_pipe_reads_its_input_as_it_goes(extractor):
    taken = []

    def texts():
        for k in range(1000):
            taken.append(k)
            yield f"<p>Die Kosten stiegen um {k} Prozent.</p>"

    stream = extractor.pipe(texts(), threads=2, batch_size=5)
    assert next(stream)[0]["percent"] == "0 Prozent"
    assert len(taken) <= 2 * 2 * 5 + 5
    stream.close()


def extract_in_child(extractor):
    return extractor.extract(CHANGE, format="text")


def test_an_extractor_pickles_to_one_on_the_same_model(module, extractor):
    copy = pickle.loads(pickle.dumps(extractor))
    assert isinstance(copy, module.Extractor) and copy.model_dir == extractor.model_dir
    assert copy.extract(CHANGE) == extractor.extract(CHANGE)
    with multiprocessing.get_context("spawn").Pool(1) as pool:
        assert pool.apply(extract_in_child, (extractor,)) == extractor.extract(CHANGE, format="text")


# ---- trees as CoNLL-U -------------------------------------------------------

def conllu_problems(text):
    """What makes `text` no valid CoNLL-U of ours (empty when nothing): ten columns,
    ids 1..n, heads in range, one root, no cycles, sent_id and text comments."""
    problems = []
    if not text.endswith("\n\n"):
        problems.append("does not end with a blank line")
    for number, block in enumerate(text.rstrip("\n").split("\n\n"), 1):
        lines = block.split("\n")
        comments = [line for line in lines if line.startswith("#")]
        rows = [line.split("\t") for line in lines if not line.startswith("#")]
        where = f"sentence {number}"
        if not any(c.startswith("# sent_id = ") for c in comments):
            problems.append(f"{where}: no sent_id")
        if not any(c.startswith("# text = ") for c in comments):
            problems.append(f"{where}: no text")
        if not rows or any(len(row) != 10 for row in rows):
            problems.append(f"{where}: not ten columns")
            continue
        if [row[0] for row in rows] != [str(k) for k in range(1, len(rows) + 1)]:
            problems.append(f"{where}: ids are not 1..n")
            continue
        if any(not row[6].isdigit() or int(row[6]) > len(rows) for row in rows):
            problems.append(f"{where}: a head out of range")
            continue
        heads = [0] + [int(row[6]) for row in rows]
        if heads.count(0) != 2:  # the placeholder and one root
            problems.append(f"{where}: {heads.count(0) - 1} roots")
        for start in range(1, len(heads)):
            seen, at = set(), start
            while at != 0 and at not in seen:
                seen.add(at)
                at = heads[at]
            if at != 0:
                problems.append(f"{where}: a cycle through {start}")
                break
        if any(any(not c.strip() for c in row) for row in rows):
            problems.append(f"{where}: an empty column")
    return problems


@pytest.mark.parametrize("text, fault", [
    ("# sent_id = 1\n# text = a b\n1\ta\t_\t_\tX\t_\t0\troot\t_\t_\n2\tb\t_\t_\tX\t_\t0\tx\t_\t_\n\n",
     "2 roots"),
    ("# sent_id = 1\n# text = a b\n1\ta\t_\t_\tX\t_\t2\tx\t_\t_\n2\tb\t_\t_\tX\t_\t1\tx\t_\t_\n\n",
     "0 roots"),
    ("# sent_id = 1\n# text = a b c\n1\ta\t_\t_\tX\t_\t0\tx\t_\t_\n2\tb\t_\t_\tX\t_\t3\tx\t_\t_\n"
     "3\tc\t_\t_\tX\t_\t2\tx\t_\t_\n\n", "a cycle"),
    ("# sent_id = 1\n# text = a\n1\ta\t_\t_\tX\t_\t4\tx\t_\t_\n\n", "head out of range"),
    ("# sent_id = 1\n# text = a\n2\ta\t_\t_\tX\t_\t0\tx\t_\t_\n\n", "ids"),
    ("# sent_id = 1\n# text = a\n1\ta\t_\tX\t_\t0\tx\t_\t_\n\n", "ten columns"),
    ("# text = a\n1\ta\t_\t_\tX\t_\t0\tx\t_\t_\n\n", "sent_id"),
])
def test_the_validator_finds_each_fault(text, fault):
    assert any(fault in p for p in conllu_problems(text)), conllu_problems(text)


def test_parsed_news_is_valid_conllu_with_its_offsets(module, extractor, news):
    sentences = 0
    for article in news_articles(news, 150):
        text = article["text"]
        parsed = extractor.parse(text)
        sentences += len(parsed)
        conllu = module.to_conllu(parsed, prefix=f"{article['id']}-")
        assert conllu_problems(conllu) == [], article["id"]
        for sentence in parsed:
            assert text[sentence.start:sentence.end] == sentence.text
            for token in sentence:
                written = token["original_form"] or token["form"]
                assert text[token["start"]:token["end"]] == written, (article["id"], token)
    assert sentences > 1000


def test_quantivo_analyze_writes_the_same_conllu_as_to_conllu(module, extractor):
    binary = BINARY_DIR / "quantivo-analyze"
    if not binary.is_file():
        pytest.skip(f"{binary} is not built")
    text = "Der Umsatz stieg um -5 % auf 1\u200b000 Euro. Die Kosten fielen."
    done = subprocess.run([str(binary), "--conllu", text], capture_output=True, text=True,
                          check=True)
    assert conllu_problems(done.stdout) == []
    assert "OrigForm=-" in done.stdout and "OrigForm=1\u200b000" in done.stdout
    # The analysis command shows the tree the rules saw, repaired; forms, offsets
    # and MISC are those of parse().
    def columns(conllu):
        return [(row[1], row[9]) for row in (l.split("\t") for l in conllu.splitlines())
                if len(row) == 10]
    assert columns(done.stdout) == columns(module.to_conllu(extractor.parse(text)))
    json_lines = subprocess.run([str(binary), "--json", text], capture_output=True, text=True,
                                check=True).stdout.splitlines()
    tokens = [t for line in json_lines for t in json.loads(line)["tokens"]]
    assert [set(t) for t in tokens] == [set(t) for s in extractor.parse(text) for t in s]


def test_quantivo_extract_writes_the_trees_it_parsed_as_conllu(news, tmp_path):
    binary = BINARY_DIR / "quantivo-extract"
    if not binary.is_file():
        pytest.skip(f"{binary} is not built")
    trees = tmp_path / "trees.conllu"
    done = subprocess.run([str(binary), "--jobs", "3", "--trees", str(trees), str(news)],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    conllu = trees.read_text(encoding="utf-8")
    assert conllu_problems(conllu) == []
    texts = {str(json.loads(line)["id"]): json.loads(line)["text"]
             for line in news.read_text(encoding="utf-8").splitlines()}
    ids = re.findall(r"^# sent_id = (.*)-(\d+)$", conllu, re.M)
    sentences = re.findall(r"^# text = (.*)$", conllu, re.M)
    assert len(ids) == len(sentences) > 50
    # Every record's sentence is among the trees, which come in input order.
    records = {(str(json.loads(line)["id"]), json.loads(line)["record"]["sentence"])
               for line in done.stdout.splitlines()}
    assert records <= set(zip((article for article, _ in ids), sentences))
    order = [list(texts).index(article) for article in dict.fromkeys(a for a, _ in ids)]
    assert order == sorted(order), "trees in input order"
    for block in conllu.rstrip("\n").split("\n\n"):
        article = re.search(r"^# sent_id = (.*)-\d+$", block, re.M).group(1)
        for row in (line.split("\t") for line in block.splitlines() if not line.startswith("#")):
            start, end = map(int, re.search(r"TokenRange=(\d+):(\d+)", row[9]).groups())
            written = re.search(r"OrigForm=([^|]*)", row[9])
            expected = written.group(1).replace("\\s", " ") if written else row[1]
            assert texts[article][start:end] == expected, (article, row)
