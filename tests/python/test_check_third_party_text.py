"""tools/check_third_party_text.py on a tiny made-up data folder."""

import importlib.util
import json
import os
import subprocess
import sys

import pytest

TOOL = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_third_party_text.py")
loader_entry = importlib.util.spec_from_file_location("check_third_party_text", TOOL)
checker = importlib.util.module_from_spec(loader_entry)
loader_entry.loader.exec_module(checker)

ARTICLE = "Die Molkerei in Bregenz steigerte ihren Absatz um 4,7 Prozent auf 9.300 Tonnen."
TIGER = """<?xml version="1.0" encoding="UTF-8"?>
<corpus><body>
<s id="s1"><graph root="s1_500"><terminals>
<t id="s1_1" word="Der" pos="ART"/><t id="s1_2" word="Fährbetrieb" pos="NN"/>
<t id="s1_3" word="auf" pos="APPR"/><t id="s1_4" word="dem" pos="ART"/>
<t id="s1_5" word="Bodensee" pos="NE"/><t id="s1_6" word="ruht" pos="VVFIN"/>
<t id="s1_7" word="seit" pos="APPR"/><t id="s1_8" word="M&#228;rz" pos="NN"/>
</terminals><nonterminals/></graph></s>
</body></corpus>
"""
CONLLU = """# text = Im Hafen von Kiel lagen gestern elf Frachter vor Anker.
1\tIm\tin\tADP\tAPPRART\t_\t3\tcase\t_\t_
2\tHafen\tHafen\tNOUN\tNN\t_\t5\tobl\t_\t_
3\tvon\tvon\tADP\tAPPR\t_\t4\tcase\t_\t_
4\tKiel\tKiel\tPROPN\tNE\t_\t2\tnmod\t_\t_
5\tlagen\tliegen\tVERB\tVVFIN\t_\t0\troot\t_\t_
6\tgestern\tgestern\tADV\tADV\t_\t5\tadvmod\t_\t_
7-8\tzum\t_\t_\t_\t_\t_\t_\t_\t_
7\tzu\tzu\tADP\tAPPR\t_\t5\tcase\t_\t_
8\tdem\tder\tDET\tART\t_\t7\tdet\t_\t_
9\tFrachter\tFrachter\tNOUN\tNN\t_\t5\tnsubj\t_\t_

"""


@pytest.fixture(scope="module")
def runs(tmp_path_factory):
    data = tmp_path_factory.mktemp("data")
    (data / "news").mkdir()
    (data / "news" / "articles.jsonl").write_text(
        json.dumps({"id": 1, "category": "x", "text": ARTICLE}) + "\n", encoding="utf-8")
    (data / "treebanks" / "tiger").mkdir(parents=True)
    (data / "treebanks" / "tiger" / "a.xml").write_text(TIGER, encoding="utf-8")
    (data / "treebanks" / "ud").mkdir()
    (data / "treebanks" / "ud" / "a.conllu").write_text(CONLLU, encoding="utf-8")
    return checker.source_runs(str(data), 6)


@pytest.mark.parametrize("text, expected", [
    # A news quote, case, punctuation and line breaks aside; reported whole.
    ("// *die molkerei in Bregenz steigerte\n// ihren Absatz um 4,7 Prozent*",
     [(1, "die molkerei in bregenz steigerte ihren absatz um 4 7 prozent")]),
    # A quote behind JSON escapes, from a TIGER sentence with an entity.
    ('{"s": "Fährbetrieb auf dem Bodensee ruht seit M\\u00e4rz"}',
     [(1, "fährbetrieb auf dem bodensee ruht seit märz")]),
    # CoNLL-U: word rows in order, the range row of "zum" left out.
    ("Nach Kiel lagen gestern zu dem Frachter.", [(1, "kiel lagen gestern zu dem frachter")]),
    # Five words of a quote and made-up neighbours are not a hit.
    ("Die Molkerei in Bregenz steigerte den Preis.", []),
    ("Die Sennerei in Dornbirn steigerte ihren Absatz um 2,1 Prozent.", []),
])
def test_finds_quoted_runs_of_six_words(runs, tmp_path, text, expected):
    path = tmp_path / "file"
    path.write_text(text, encoding="utf-8")
    assert list(checker.quoted_runs(checker.read_text(str(path)), runs, 6)) == expected


def test_two_quotes_on_one_line_are_two_hits(runs):
    text = "Der Fährbetrieb auf dem Bodensee ruht; im Hafen von Kiel lagen gestern"
    assert [run for _, run in checker.quoted_runs(text, runs, 6)] == [
        "der fährbetrieb auf dem bodensee ruht", "im hafen von kiel lagen gestern"]


def test_skips_without_the_data(tmp_path):
    done = subprocess.run([sys.executable, TOOL, "--data", str(tmp_path)],
                          capture_output=True, text=True)
    assert done.returncode == 77
    assert "SKIP" in done.stdout
