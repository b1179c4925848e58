"""The texts of the hand-annotated statements set and the sentences in them
that can hold a percentage.

Each source of ../shared/data becomes documents (an id and a plain text); the
set refers to a sentence by source, document id and code-point offsets. The
sentences are chosen here without the extraction code: a document is cut by a
simple rule (paragraphs at blank lines, sentences after an end mark followed by
a capital), or by the treebank's own sentences where it has them, and a
sentence is kept when it holds a number (digits or a number word) and a percent
word, or two levels of a change (*von* a number *auf* a number). So a statement the program's own splitter or percent check loses still
counts against recall.

  news       news/articles.jsonl, one document per article (id: the article id)
  squoia-de  treebanks/squoia-de, one document per report (id: the file's name
             without _SQUOIA_DE.xml); the text is rebuilt from the words, one
             line per treebank sentence, and those sentences are the units
  pcc        treebanks/pcc/primary-data, one document per commentary (id: the
             file's name without .txt)
  ud-gsd     treebanks/ud-gsd, one document per `# text` line (id: sent_id)
"""

import glob
import hashlib
import html
import json
import os
import re
import xml.etree.ElementTree as ET

SOURCES = ("news", "squoia-de", "pcc", "ud-gsd")

# Words whose full stop does not end a sentence. Kept short on purpose: a
# sentence cut too long still holds its statements, one cut too short may not.
ABBREVIATIONS = set("""
Abb Abs Abt Art Bd Bsp Co Dipl Dr Fa Fr Hr Hrsg Ing Inc Jh Jhd Kap Mag Mill Mio Mrd Mrz Nr
Prof St Std Str Tab Tel Tsd Univ Vol Jan Feb Apr Aug Sep Sept Okt Nov Dez
bzw ca dgl etc evtl ff ggf gem inkl exkl max min mind rd sog tlw usw vgl vs zB zzgl
""".split())

PARAGRAPH = re.compile(r"\n[ \t\r\f\v]*\n\s*")
# An end mark, closing quotes or brackets, blanks, and the start of the next
# sentence: a capital, a digit or an opening quote or bracket.
SENTENCE_END = re.compile(r"[.!?]+[\"'»«“”’)\]]*(?=\s+[\"„“«»(\[]?[A-ZÄÖÜ0-9])")
LAST_WORD = re.compile(r"(\S+)$")

PERCENT_WORD = re.compile(r"%|prozent|v\.\s?H\.|\bvH\b", re.IGNORECASE)
POINT_WORD = re.compile(r"\b(?:[Pp]unkte?n?|Basispunkte?n?|Zählern?)\b")
NUMBER = re.compile(
    r"\d|\b(?:eine?[mnrs]?|zwei|drei|vier|fünf|sechs|sieben|acht|neun|zehn|elf|zwölf"
    r"|\w*zehn|\w*zig|\w*ßig|hundert|tausend|halbe[mnr]?|anderthalb|eineinhalb)\b",
    re.IGNORECASE)


def sentence_hash(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()[:16]


# A change given by two levels: *von* a number *auf* a number, a few words apart.
TWO_LEVELS = re.compile(r"\bvon\s+(?:\S+\s+){0,4}?\d\S*\s+(?:\S+\s+){0,6}?auf\s+(?:\S+\s+){0,2}?\d")


def can_hold_percentage(sentence):
    """True for a sentence with a number and a percent word, or with two
    levels (*von 12.000 auf 9.000*)."""
    return bool(TWO_LEVELS.search(sentence)) or bool(NUMBER.search(sentence)) and bool(
        PERCENT_WORD.search(sentence) or POINT_WORD.search(sentence))


def ends_sentence(text, mark_start):
    """False after an abbreviation, a single letter or a day or month number
    (*am 3. Mai*), where a full stop does not end the sentence."""
    word = LAST_WORD.search(text, 0, mark_start)
    if word is None:
        return True
    word = word.group(1).lstrip("(\"„“«»")
    if text[mark_start] != ".":
        return True
    return not (word in ABBREVIATIONS or re.fullmatch(r"\w|\d{1,2}", word)
                or "." in word)


def trimmed(text, start, end):
    while start < end and text[start].isspace():
        start += 1
    while end > start and text[end - 1].isspace():
        end -= 1
    return start, end


def split_units(text):
    """(start, end) of each sentence by the simple rule, without the blanks
    around it."""
    units = []
    for paragraph in re.finditer(r"(?:(?!\n[ \t\r\f\v]*\n).)+", text, re.DOTALL):
        start = paragraph.start()
        for end_mark in SENTENCE_END.finditer(text, paragraph.start(), paragraph.end()):
            if ends_sentence(text, end_mark.start()):
                units.append(trimmed(text, start, end_mark.end()))
                start = end_mark.end()
        units.append(trimmed(text, start, paragraph.end()))
    return [(a, b) for a, b in units if a < b]


class Document:
    """A text and, where the source has them, its sentences (else None: the
    simple rule cuts them)."""

    def __init__(self, text, units=None):
        self.text = text
        self.units = units

    def candidates(self):
        units = self.units if self.units is not None else split_units(self.text)
        return [(a, b) for a, b in units if can_hold_percentage(self.text[a:b])]


def news(data):
    with open(os.path.join(data, "news", "articles.jsonl"), encoding="utf-8") as lines:
        for line in lines:
            if line.strip():
                article = json.loads(line)
                yield article["id"], Document(article["text"])


def detokenized(words):
    """Joins a treebank sentence's words as a writer would: no blank before
    closing marks or after opening ones, straight quotes taken in turns."""
    out, glue, quote_open = "", True, False
    for word in words:
        if word == '"':
            quote_open = not quote_open
            attach = not quote_open
            out += ("" if glue or attach else " ") + word
            glue = quote_open
            continue
        attach = word in {",", ".", ";", ":", "!", "?", ")", "]", "»"}
        out += ("" if glue or attach else " ") + word
        glue = word in {"(", "[", "«", "„"}
    return out


def squoia(data):
    for path in sorted(glob.glob(os.path.join(data, "treebanks", "squoia-de", "*_SQUOIA_DE.xml"))):
        lines = []
        for _, element in ET.iterparse(path):
            if element.tag == "s":
                # Markup tokens of lists (<li>) are no text.
                words = [html.unescape(t.get("word", "")) for t in element.iter("t")
                         if t.get("pos") != "--" or not t.get("word", "").startswith("<")]
                if words:
                    lines.append(detokenized(words))
                element.clear()
        units, offset = [], 0
        for line in lines:
            units.append((offset, offset + len(line)))
            offset += len(line) + 1
        yield os.path.basename(path)[:-len("_SQUOIA_DE.xml")], Document("\n".join(lines), units)


def pcc(data):
    for path in sorted(glob.glob(os.path.join(data, "treebanks", "pcc", "primary-data", "*.txt"))):
        with open(path, encoding="utf-8") as text:
            yield os.path.basename(path)[:-len(".txt")], Document(text.read())


def ud_gsd(data):
    for path in sorted(glob.glob(os.path.join(data, "treebanks", "ud-gsd", "*.conllu"))):
        sent_id = None
        with open(path, encoding="utf-8") as lines:
            for line in lines:
                if line.startswith("# sent_id = "):
                    sent_id = line[len("# sent_id = "):].strip()
                elif line.startswith("# text = "):
                    yield sent_id, Document(line[len("# text = "):].rstrip("\n"))


READERS = {"news": news, "squoia-de": squoia, "pcc": pcc, "ud-gsd": ud_gsd}
# What must exist for a source to be read.
MARKERS = {
    "news": "news/articles.jsonl",
    "squoia-de": "treebanks/squoia-de",
    "pcc": "treebanks/pcc/primary-data",
    "ud-gsd": "treebanks/ud-gsd",
}


def available(data, source):
    return os.path.exists(os.path.join(data, MARKERS[source]))


def documents(data, source):
    """{id: Document} of one source."""
    return dict(READERS[source](data))
