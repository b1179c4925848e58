"""The module quantivo: records as quantivo-extract finds them, the parser, errors, the stub."""

import ast
import json
import pathlib
import threading

import pytest

from conftest import ROOT, quantivo_extract, write_articles

CHANGE = "Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro."


def records_by_id(lines):
    grouped = {}
    for line in lines:
        entry = json.loads(line)
        grouped.setdefault(entry["id"], []).append(entry["record"])
    return grouped


def test_records_equal_quantivo_extract_over_the_news_sample(extractor, news, news_lines):
    expected = records_by_id(news_lines)
    assert expected, "the sample should hold statements of change"
    for line in news.read_text(encoding="utf-8").splitlines():
        article = json.loads(line)
        found = extractor.extract(article["text"], format="text")
        assert found == expected.get(article["id"], []), article["id"]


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
        assert extractor.extract(article["html"]) == expected.get(article["id"], []), article["id"]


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


def tree_problems(sentence):
    """What is wrong with a sentence as a dependency tree (empty when nothing)."""
    problems = []
    roots = [k for k, token in enumerate(sentence) if token["head"] is None]
    if len(roots) != 1:
        problems.append(f"roots at {roots}")
    for k, token in enumerate(sentence):
        seen, at = set(), k
        while sentence[at]["head"] is not None and at not in seen:
            seen.add(at)
            at = sentence[at]["head"]
            if not 0 <= at < len(sentence):
                problems.append(f"head of {k} outside the sentence")
                break
        else:
            if at in seen:
                problems.append(f"cycle through {k}")
    return problems


def test_parse_gives_one_tree_per_sentence(extractor):
    text = "Der Umsatz stieg um ca. 5 Prozent. Die Kosten fielen."
    sentences = extractor.parse(text)
    assert [[t["text"] for t in s] for s in sentences] == [
        ["Der", "Umsatz", "stieg", "um", "ca.", "5", "Prozent", "."],
        ["Die", "Kosten", "fielen", "."]]
    for sentence in sentences:
        assert tree_problems(sentence) == []
        assert all(set(t) == {"text", "tag", "lemma", "head", "label"} for t in sentence)
    first = sentences[0]
    assert [t["tag"] for t in first[:3]] == ["ART", "NN", "VVFIN"]
    assert first[2]["lemma"] == "steigen" and first[2]["label"] == "ROOT"
    assert first[1]["head"] == 2 and first[1]["label"] == "sb"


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


def test_stub_describes_the_native_module(module):
    stub = stub_names(ROOT / "python" / "quantivo" / "_native.pyi")
    extractor_class = module.Extractor
    public = {name for name in vars(extractor_class) if not name.startswith("_")} | {"__init__"}
    assert stub["Extractor"] == public
    for name in public - {"__init__", "model_dir"}:
        assert getattr(extractor_class, name).__doc__, name


def test_version_and_docstrings(module):
    assert module.__version__.count(".") == 2
    assert "Extractor" in module.__doc__ and module.Extractor.__doc__
