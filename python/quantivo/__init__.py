"""quantivo: statements of relative change in German news, for Python.

    >>> import quantivo
    >>> extractor = quantivo.Extractor()          # loads the German model once
    >>> records = extractor.extract("<p>Der Umsatz stieg um 5 Prozent.</p>")
    >>> records[0]["percent_value"]
    0.05

Extractor.extract gives each statement of change as a dict with the keys of
RECORD_KEYS (None where a record has no value), with its place in
Extractor.article_text; Extractor.pipe streams many texts; Extractor.parse
gives the German parser's sentences in CoNLL-U's terms (Sentence.to_conllu).
One Extractor may be shared by threads and pickled into other processes.
Corpora: ``python3 -m quantivo.distributed --help`` (Dask).
"""

import collections
import concurrent.futures
import itertools
import warnings

from quantivo import _native
from quantivo._native import RECORD_KEYS, __version__

__all__ = ["Extractor", "RECORD_KEYS", "Sentence", "to_conllu", "__version__"]


def _misc_value(value):
    return (value.replace("\\", "\\\\").replace("|", "\\p").replace(" ", "\\s")
            .replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r"))


def _column(value):
    if value is None or value == "":
        return "_"
    return str(value).replace("\t", " ").replace("\n", " ").replace("\r", " ")


class Sentence(list):
    """A parsed sentence: a list of token dicts, with the sentence's text and place.

    Each token has CoNLL-U's names: "id" (1 for the first), "form" (as
    parsed, after the string corrections), "lemma", "xpos" (STTS), "head" (the
    head's id, 0 at the root), "deprel" (TIGER label); and "start"/"end"
    (character offsets in the text given to parse), "space_after", and
    "original_form" (the form as written where a correction changed it, else
    None). `text` is the sentence as written, `start`/`end` its offsets.
    """

    def __init__(self, tokens=(), text="", start=0, end=0):
        super().__init__(tokens)
        self.text = text
        self.start = start
        self.end = end

    def __reduce__(self):
        return (Sentence, (list(self), self.text, self.start, self.end))

    def to_conllu(self, sent_id=None):
        """The sentence in CoNLL-U: "# sent_id" (when given) and "# text" lines,
        ten columns a token (upos, feats and deps "_"), MISC with SpaceAfter=No,
        TokenRange=start:end and OrigForm, and the blank line that ends it."""
        lines = []
        if sent_id is not None:
            lines.append(f"# sent_id = {' '.join(str(sent_id).splitlines())}")
        lines.append(f"# text = {' '.join(self.text.splitlines())}")
        for token in self:
            misc = [] if token["space_after"] else ["SpaceAfter=No"]
            misc.append(f"TokenRange={token['start']}:{token['end']}")
            if token["original_form"] is not None:
                misc.append("OrigForm=" + _misc_value(token["original_form"]))
            lines.append("\t".join([
                str(token["id"]), _column(token["form"]), _column(token["lemma"]), "_",
                _column(token["xpos"]), "_", str(token["head"]), _column(token["deprel"]), "_",
                "|".join(misc)]))
        return "\n".join(lines) + "\n\n"


def to_conllu(sentences, prefix=""):
    """Parsed sentences as one CoNLL-U text, with sent_ids prefix1, prefix2, ..."""
    return "".join(sentence.to_conllu(f"{prefix}{number}")
                   for number, sentence in enumerate(sentences, 1))


class Extractor(_native.Extractor):
    """Finds statements of relative change in German articles.

    Loads the German model once; one Extractor serves any number of articles
    and threads. model_dir names a model folder; None finds the shipped model
    as the browser host does ($QUANTIVO_HOME/models/de, beside the program,
    the source tree). Raises RuntimeError with the reason when the model
    cannot be loaded. Pickling keeps only the model folder: the copy loads
    the model again there (for multiprocessing and Dask tasks).
    """

    def __reduce__(self):
        return (type(self), (self.model_dir,))

    def parse(self, text):
        """The text's sentences as parsed: a list of Sentence (lists of token dicts).

        Every sentence goes through the string corrections before it is parsed
        (a token's "form" is the corrected one, "original_form" the written
        one where they differ); offsets count in `text`. The text gets the
        parse budget of one article, as extract does: sentences beyond it are
        left out, with a RuntimeWarning saying how many."""
        sentences, unparsed = self._parse(text)
        if unparsed:
            warnings.warn(f"parse budget used up: {unparsed} sentences left unparsed",
                          RuntimeWarning, stacklevel=2)
        return [Sentence(s["tokens"], s["text"], s["start"], s["end"]) for s in sentences]

    def pipe(self, texts, *, threads=1, batch_size=16, as_tuples=False, format="html"):
        """The records of each text (as extract gives them), in input order.

        texts: an iterable of contents (str or bytes), read as it is needed;
        with as_tuples=True, of (content, context) pairs, giving (records,
        context) pairs. threads: how many texts are analysed at once (the
        model is shared and the GIL released); batch_size: texts per task.
        At most 2 * threads batches are read ahead."""
        if threads < 1 or batch_size < 1:
            raise ValueError("threads and batch_size must be at least 1")
        items = iter(texts)

        def work(batch):
            if as_tuples:
                return [(self.extract(content, format=format), context)
                        for content, context in batch]
            return [self.extract(content, format=format) for content in batch]

        if threads == 1:
            for batch in iter(lambda: list(itertools.islice(items, batch_size)), []):
                yield from work(batch)
            return
        with concurrent.futures.ThreadPoolExecutor(threads) as pool:
            pending = collections.deque()
            batches = iter(lambda: list(itertools.islice(items, batch_size)), [])
            for batch in itertools.islice(batches, 2 * threads):
                pending.append(pool.submit(work, batch))
            while pending:
                done = pending.popleft().result()
                batch = next(batches, None)
                if batch is not None:
                    pending.append(pool.submit(work, batch))
                yield from done
