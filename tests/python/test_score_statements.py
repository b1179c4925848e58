"""tools/score_statements.py and tools/statement_sources.py on a tiny made-up
data folder, with a stand-in for quantivo-extract that prints chosen records:
the sentence selection, the placing of records, the parts and the floors."""

import importlib.util
import json
import os
import subprocess
import sys
import textwrap

import pytest

TOOLS = os.path.join(os.path.dirname(__file__), "..", "..", "tools")
SCORE = os.path.join(TOOLS, "score_statements.py")
sys.path.insert(0, TOOLS)
loader_entry = importlib.util.spec_from_file_location("statement_sources",
                                                      os.path.join(TOOLS, "statement_sources.py"))
sources = importlib.util.module_from_spec(loader_entry)
loader_entry.loader.exec_module(sources)


@pytest.mark.parametrize("text, sentences", [
    # A day number, a single letter and an abbreviation keep their full stop.
    ("Am 3. Mai stieg der Absatz um 4 Prozent. Danach fiel er.",
     ["Am 3. Mai stieg der Absatz um 4 Prozent.", "Danach fiel er."]),
    ("Die Kosten, z. B. für Strom, stiegen um ca. 9 %. Gas wurde billiger.",
     ["Die Kosten, z. B. für Strom, stiegen um ca. 9 %.", "Gas wurde billiger."]),
    # Quotes after the mark, a digit after the blank; lines of a paragraph join.
    ('Er sagte: "Es reicht." 2019 kam das\nPlus von 2 Prozent.',
     ['Er sagte: "Es reicht."', "2019 kam das\nPlus von 2 Prozent."]),
    # Blank lines end a paragraph even without a full stop.
    ("Ein Titel\n\nDer Umsatz wuchs", ["Ein Titel", "Der Umsatz wuchs"]),
])
def test_simple_rule_cuts_sentences(text, sentences):
    assert [text[a:b] for a, b in sources.split_units(text)] == sentences


@pytest.mark.parametrize("sentence, kept", [
    ("Der Umsatz stieg um fünf Prozent.", True),
    ("Die Preise sanken um 3 %.", True),
    ("Die Partei legte um einen Zähler zu.", True),
    ("Die Zahl sank von 5.120 Fällen im Jahr 2019 auf 3.904.", True),
    ("Zu diesem Zeitpunkt war alles offen.", False),
    ("Das ist der springende Punkt.", False),
    ("Der Prozentsatz ist unbekannt.", False),
])
def test_selection_needs_a_number_and_a_percent_word_or_two_levels(sentence, kept):
    assert sources.can_hold_percentage(sentence) is kept


def test_treebank_words_are_joined_as_written():
    words = ["Der", "Absatz", "(", "+", "4", "%", ")", "sei", '"', "gut", '"', ",", "hieß", "es", "."]
    assert sources.detokenized(words) == 'Der Absatz (+ 4 %) sei "gut", hieß es.'


# Article 4 is held out (id % 5 == 4); the others are dev.
ARTICLES = {
    1: "Der Absatz der Molkerei stieg um 4 Prozent auf 900 Tonnen. Das freute alle.\n\n"
       "Der Preis des Käses fiel von 12 auf 10 Euro.",
    2: "Zum Zeitpunkt der Wahl lag die Partei bei 30 Prozent. Im Herbst\nverlor sie 2 Prozent.",
    4: "Die Mieten in Graz sanken um 1,5 Prozent.",
}


def record(sentence, percent, value, polarity, goal=None, start=None, rule=None, title=None):
    fields = {"sentence": sentence, "percent": percent, "percent_value": value,
              "polarity": polarity, "goal_level_value": goal, "start_level_value": start,
              "change_expression": "x"}
    if rule:
        fields["rule"] = rule
    if title:
        fields["title"] = title
    return fields


# What the stand-in prints per article: the second record of article 1 has the
# wrong goal, article 2's record comes from a sentence with its line break
# squeezed and the wrong direction, a level of article 2 is a false find, and
# article 4's statement is missed.
RECORDS = {
    1: [record("Der Absatz der Molkerei stieg um 4 Prozent auf 900 Tonnen.", "4 Prozent", 0.04, 1,
               goal=900, title="Absatz"),
        record("Der Preis des Käses fiel von 12 auf 10 Euro.", "", -0.1667, -1, goal=10,
               start=12, rule="two-levels", title="Vergleich")],
    2: [record("Im Herbst verlor sie 2 Prozent.", "2 Prozent", 0.02, 1),
        record("Zum Zeitpunkt der Wahl lag die Partei bei 30 Prozent.", "30 Prozent", 0.3, 1)],
    4: [],
}


def entry(article, sentence, statements):
    text = ARTICLES[article]
    start = text.index(sentence)
    for item in statements:
        key = "start_offset" if "kind" in item else "percent_offset"
        item[key] = sentence.index(item.pop("anchor"))
    return {"source": "news", "article": article, "start": start, "end": start + len(sentence),
            "sha256": sources.sentence_hash(sentence), "statements": statements}


def statement(percent, value, polarity, goal=None, start=None):
    return {"percent": percent, "percent_value": value, "points": False, "polarity": polarity,
            "change_word": "x", "goal_value": goal, "start_value": start, "anchor": percent}


SET = [
    entry(1, "Der Absatz der Molkerei stieg um 4 Prozent auf 900 Tonnen.",
          [statement("4 Prozent", 0.04, 1, goal=900)]),
    entry(1, "Der Preis des Käses fiel von 12 auf 10 Euro.",
          [{"kind": "two-levels", "polarity": -1, "change_word": "fiel", "start_value": 12,
            "goal_value": 10, "anchor": "12"}]),
    entry(2, "Zum Zeitpunkt der Wahl lag die Partei bei 30 Prozent.", []),
    entry(2, "Im Herbst\nverlor sie 2 Prozent.", [statement("2 Prozent", 0.02, -1)]),
    entry(4, "Die Mieten in Graz sanken um 1,5 Prozent.", [statement("1,5 Prozent", 0.015, -1)]),
]

STAND_IN = """\
import json, sys
records = json.loads({records!r})
texts = {{}}
for line in open(sys.argv[-1], encoding="utf-8"):
    article = json.loads(line)
    texts[article["id"]] = article["text"]
for number, text in texts.items():
    for found in records.get(text, []):
        print(json.dumps({{"id": number, "record": found}}, ensure_ascii=False))
"""


@pytest.fixture()
def folder(tmp_path):
    data = tmp_path / "data"
    (data / "news").mkdir(parents=True)
    with open(data / "news" / "articles.jsonl", "w", encoding="utf-8") as out:
        for article_id, text in ARTICLES.items():
            out.write(json.dumps({"id": article_id, "category": "x", "text": text}) + "\n")
    extract = tmp_path / "extract"
    by_text = {ARTICLES[k]: v for k, v in RECORDS.items()}
    extract.write_text(f"#!{sys.executable}\n" + STAND_IN.format(records=json.dumps(by_text)),
                       encoding="utf-8")
    extract.chmod(0o755)
    statements = tmp_path / "statements.jsonl"
    statements.write_text("".join(json.dumps(e) + "\n" for e in SET), encoding="utf-8")
    return tmp_path


def score(folder, *args):
    done = subprocess.run([sys.executable, SCORE, "--data", str(folder / "data"), "--extract",
                           str(folder / "extract"), "--set", str(folder / "statements.jsonl"),
                           "--json", *args], capture_output=True, text=True, check=False)
    figures = None
    if done.stdout.startswith("{"):
        end = done.stdout.index("\n}") + 2
        figures = json.loads(done.stdout[:end])
    return done, figures


def test_figures_of_each_part(folder):
    done, figures = score(folder)
    assert done.returncode == 0, done.stdout + done.stderr
    dev = figures["dev"]
    # 2 statements, both found; 3 records, one a level; one direction wrong.
    assert dev["recall"] == 1.0
    assert dev["precision"] == pytest.approx(2 / 3)
    assert dev["direction"] == 0.5
    assert dev["goal"] == 1.0
    # The two-level record counts apart, not as a false statement.
    assert dev["two_levels_recall"] == 1.0 and dev["two_levels_precision"] == 1.0
    held_out = figures["held-out"]
    assert held_out["recall"] == 0.0 and held_out["precision"] is None
    assert figures["vergleich"] == pytest.approx(1 / 4)


@pytest.mark.parametrize("args, failed", [
    (["--floor", "recall=0.9,precision=0.6"], False),
    (["--floor", "precision=0.7"], True),
    # A floored figure without a value fails instead of passing unseen.
    (["--held-out-floor", "precision=0.1"], True),
    (["--held-out-floor", "recall=0.0"], False),
    (["--ceiling", "vergleich=0.3"], False),
    (["--ceiling", "vergleich=0.2"], True),
])
def test_floors_and_ceiling(folder, args, failed):
    done, _ = score(folder, *args)
    assert done.returncode == (1 if failed else 0), done.stdout + done.stderr
    assert ("FAILED" in done.stdout) is failed


def test_a_set_that_misses_a_selected_sentence_is_refused(folder):
    path = folder / "statements.jsonl"
    lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
    path.write_text("".join(lines[:-1]), encoding="utf-8")
    done, _ = score(folder)
    assert done.returncode == 2
    assert "lacks 1 selected sentences" in done.stderr
    listed = subprocess.run([sys.executable, SCORE, "--data", str(folder / "data"), "--set",
                             str(path), "--unannotated"], capture_output=True, text=True,
                            check=True)
    assert json.loads(listed.stdout)["article"] == 4


def test_skips_without_the_news_sample(folder):
    done, _ = score(folder, "--data", str(folder / "nothing"))
    assert done.returncode == 77
    assert "SKIPPED" in done.stdout
