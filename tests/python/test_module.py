"""The module quantivo: records as quantivo-extract finds them, the parser, errors, the stub."""

import ast
import json
import os
import pathlib
import subprocess
import sys
import threading

import pytest

from conftest import ROOT, quantivo_extract, write_articles

CHANGE = "Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro."


OFFSET_KEYS = {"sentence_start", "sentence_end", "percent_start", "percent_end", "change_start",
               "change_end"}


def records_by_id(lines):
    grouped = {}
    for line in lines:
        entry = json.loads(line)
        grouped.setdefault(entry["id"], []).append(entry["record"])
    return grouped


def host_form(records):
    """Python records as the host's answer has them: no offsets, no empty values."""
    return [{k: v for k, v in r.items() if k not in OFFSET_KEYS and v is not None} for r in records]


def without_empty(records):
    return [{k: v for k, v in r.items() if v not in (None, "")} for r in records]


def test_records_equal_quantivo_extract_over_the_news_sample(extractor, news, news_lines):
    expected = records_by_id(news_lines)
    assert expected, "the sample should hold statements of change"
    for line in news.read_text(encoding="utf-8").splitlines():
        article = json.loads(line)
        found = extractor.extract(article["text"], format="text")
        assert host_form(found) == without_empty(expected.get(article["id"], [])), article["id"]


def test_html_records_equal_quantivo_extract(extractor, tmp_path):
    articles = [
        {"id": "p", "html": f"<p>Einleitung ohne Zahl.</p><p>{CHANGE}</p>"},
        {"id": "br", "html": f"Die Preise sanken um 3 Prozent.<br>{CHANGE}"},
        {"id": "entities", "html": "<h2>Bilanz</h2><div>Der Gewinn fiel um 12&nbsp;% auf 4 Mio.&nbsp;Euro.</div>"},
        {"id": "script", "html": "<p>Text</p><script>var x = 'stieg um 9 Prozent';</script>"},
    ]
    expected = records_by_id(quantivo_extract(write_articles(tmp_path / "a.jsonl", articles)))
    assert expected.keys() >= {"p", "br", "entities"}
    for article in articles:
        found = extractor.extract(article["html"])
        assert host_form(found) == without_empty(expected.get(article["id"], [])), article["id"]


def test_record_values_keep_their_json_kinds(extractor):
    (record,) = extractor.extract(f"<p>{CHANGE}</p>")
    assert record["sentence"] == CHANGE
    assert record["percent_value"] == 0.05 and isinstance(record["percent_value"], float)
    assert record["goal_level_value"] == 3200000.0
    assert isinstance(record["case"], int) and not isinstance(record["case"], bool)
    assert record["absolute"] is False


def test_title_is_analysed_before_the_content(extractor):
    records = extractor.extract(f"<p>{CHANGE}</p>", title="Die Kosten fielen um 2 Prozent.")
    assert [r["percent"] for r in records] == ["2 Prozent", "5 Prozent"]


def test_markup_is_text_in_the_text_format(extractor):
    content = "<!-- Der Umsatz stieg um 9 Prozent. -->Ende."
    assert extractor.extract(content) == []
    assert [r["percent"] for r in extractor.extract(content, format="text")] == ["9 Prozent"]


@pytest.mark.parametrize("content, title, error, message", [
    (b"Der Umsatz \xff stieg", None, ValueError, "the content is not valid UTF-8"),
    ("Der Umsatz \udc80 stieg", None, ValueError, "the content is not valid UTF-8"),
    (CHANGE, b"\xc3(", ValueError, "the title is not valid UTF-8"),
    (42, None, TypeError, "content must be str or bytes, not int"),
])
def test_bad_arguments_raise_with_the_message(extractor, content, title, error, message):
    with pytest.raises(error, match=message):
        extractor.extract(content, title)


def test_unknown_format_is_refused(extractor):
    with pytest.raises(ValueError, match="format must be 'html' or 'text'"):
        extractor.extract(CHANGE, format="pdf")


def test_missing_model_raises_with_the_cpp_message(module, tmp_path):
    with pytest.raises(RuntimeError, match=str(tmp_path / "nothing")):
        module.Extractor(str(tmp_path / "nothing"))


def test_explicit_model_dir_gives_the_same_records(module, extractor):
    other = module.Extractor(extractor.model_dir)
    assert other.model_dir == extractor.model_dir
    assert other.extract(CHANGE) == extractor.extract(CHANGE)


@pytest.mark.parametrize("line, message", [
    ('{"id": 1, "text": "kaputt', "not valid JSON"),
    ('[1, 2]', "not a JSON object"),
    ('{"text": "Satz."}', 'no "id"'),
    ('{"id": 1}', 'neither "text" nor "html"'),
    (b'{"id": 1, "text": "\xff"}', "^not valid JSON: ill-formed UTF-8 at byte 19$"),
    ('{"id": 1e400, "text": "Satz."}', "^not valid JSON: "),  # a number out of range
])
def test_record_lines_refuses_bad_lines(extractor, line, message):
    with pytest.raises(ValueError, match=message):
        extractor.record_lines(line)


def test_record_lines_are_quantivo_extract_lines(extractor, tmp_path):
    articles = [{"id": "a", "text": CHANGE}, {"id": 7, "html": f"<p>{CHANGE}</p><p>Die Miete fiel um 1 %.</p>"}]
    expected = quantivo_extract(write_articles(tmp_path / "a.jsonl", articles))
    found = [line for article in articles for line in extractor.record_lines(json.dumps(article))]
    assert found == expected and len(found) == 3
    assert extractor.record_lines("  \t") is None


def test_parse_gives_tokens_by_conllu_names(extractor):
    text = "Der Umsatz stieg um ca. 5 Prozent. Die Kosten fielen."
    sentences = extractor.parse(text)
    assert [[t["form"] for t in s] for s in sentences] == [
        ["Der", "Umsatz", "stieg", "um", "ca.", "5", "Prozent", "."],
        ["Die", "Kosten", "fielen", "."]]
    assert [s.text for s in sentences] == ["Der Umsatz stieg um ca. 5 Prozent.", "Die Kosten fielen."]
    first = sentences[0]
    assert [t["id"] for t in first] == list(range(1, 9))
    assert [t["xpos"] for t in first[:3]] == ["ART", "NN", "VVFIN"]
    assert first[2]["lemma"] == "steigen" and first[2]["head"] == 0 and first[2]["deprel"] == "ROOT"
    assert first[1]["head"] == 3 and first[1]["deprel"] == "sb"
    assert [t["space_after"] for t in first[-2:]] == [False, True]
    for sentence in sentences:
        assert text[sentence.start:sentence.end] == sentence.text
        for token in sentence:
            assert text[token["start"]:token["end"]] == token["form"]
            assert token["original_form"] is None


@pytest.mark.parametrize("text, form, written", [
    ("Die Preise stiegen um 1\u200b000 Euro.", "1000", "1\u200b000"),  # a zero-width space
    ("Der Wert fiel um -5 % auf 3 Euro.", "\u2212", "-"),  # a glued minus
    ("Es waren \u201eDie Gr\u00fcnen\u201c mit 5 %.", "Die", None),  # a quote taken out
    ("Die Kosten stiegen um 5\u00a0%.", "%", None),
    ("Die Kosten stiegen in Ko\u0308ln.", "K\u00f6ln", "Ko\u0308ln"),  # a decomposed umlaut
])
def test_parse_gives_the_written_form_of_corrected_tokens(extractor, text, form, written):
    tokens = [t for s in extractor.parse(text) for t in s]
    (token,) = [t for t in tokens if t["form"] == form]
    assert token["original_form"] == written
    assert text[token["start"]:token["end"]] == (written or form)


def test_parse_has_the_parse_budget_of_extract(extractor):
    text = "Die Kosten stiegen um 5 Prozent und die Preise fielen. " * 3000
    with pytest.warns(RuntimeWarning, match=r"parse budget used up: \d+ sentences left unparsed"):
        sentences = extractor.parse(text)
    assert 0 < len(sentences) < 3000


def test_parse_of_blank_text_is_empty(extractor):
    assert extractor.parse("  \n ") == []


def test_threads_sharing_one_extractor_get_the_sequential_records(extractor, news):
    texts = [json.loads(line)["text"] for line in news.read_text(encoding="utf-8").splitlines()[:120]]
    expected = [extractor.extract(text, format="text") for text in texts]
    found = [None] * len(texts)

    def work(start):
        for k in range(start, len(texts), 4):
            found[k] = extractor.extract(texts[k], format="text")

    threads = [threading.Thread(target=work, args=(start,)) for start in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert found == expected


def stub_names(path):
    tree = ast.parse(pathlib.Path(path).read_text(encoding="utf-8"))
    names = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            names[node.name] = {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
    return names


@pytest.mark.parametrize("stub_file, owner", [("_native.pyi", "_native"), ("__init__.pyi", "")])
def test_stubs_describe_the_module(module, stub_file, owner):
    stub = stub_names(ROOT / "python" / "quantivo" / stub_file)
    namespace = getattr(module, owner) if owner else module
    extractor_class = namespace.Extractor
    public = {name for name in vars(extractor_class) if not name.startswith("__")} - {"_parse"}
    public = {name for name in public if not name.startswith("_")} | (
        {"__init__", "_parse"} if owner else set())
    assert stub["Extractor"] == public
    for name in public - {"__init__", "model_dir"}:
        assert getattr(extractor_class, name).__doc__, name


def test_version_and_docstrings(module):
    assert module.__version__.count(".") == 2
    assert "Extractor" in module.__doc__ and module.Extractor.__doc__


@pytest.mark.parametrize("ci, outcome", [("1", "1 error"), ("", "1 skipped")])
def test_a_module_that_was_not_built_fails_in_ci_and_skips_elsewhere(tmp_path, ci, outcome):
    env = dict(os.environ, QUANTIVO_BINARY_DIR=str(tmp_path), CI=ci, PYTHONPATH="")
    done = subprocess.run(
        [sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider",
         f"{pathlib.Path(__file__).name}::test_version_and_docstrings"],
        cwd=pathlib.Path(__file__).parent, env=env, capture_output=True, text=True, check=False)
    assert outcome in done.stdout, done.stdout + done.stderr
    assert (done.returncode != 0) == bool(ci)
