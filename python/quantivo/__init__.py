"""quantivo: statements of relative change in German news, for Python.

    >>> import quantivo
    >>> extractor = quantivo.Extractor()          # loads the German model once
    >>> records = extractor.extract("<p>Der Umsatz stieg um 5 Prozent.</p>")
    >>> records[0]["percent_value"]
    0.05

Extractor.extract gives each statement of change as a dict in the browser
host's answer form; Extractor.parse gives the German parser's sentences
(token text, STTS tag, lemma, head, label). One Extractor may be shared by
threads. Corpora: ``python3 -m quantivo.distributed --help`` (Dask).
"""

from quantivo._native import Extractor, __version__

__all__ = ["Extractor", "__version__"]
