from collections.abc import Iterable, Iterator
from typing import Any, Literal, overload

from quantivo._native import RECORD_KEYS as RECORD_KEYS
from quantivo._native import Record as Record
from quantivo._native import Token as Token
from quantivo._native import __version__ as __version__
from quantivo import _native

class Sentence(list[Token]):
    text: str
    start: int
    end: int
    def __init__(self, tokens: Iterable[Token] = ..., text: str = ..., start: int = ...,
                 end: int = ...) -> None: ...
    def to_conllu(self, sent_id: object | None = None) -> str: ...

def to_conllu(sentences: Iterable[Sentence], prefix: str = "") -> str: ...

class Extractor(_native.Extractor):
    def parse(self, text: str | bytes) -> list[Sentence]: ...
    @overload
    def pipe(self, texts: Iterable[str | bytes], *, threads: int = 1, batch_size: int = 16,
             as_tuples: Literal[False] = False,
             format: Literal["html", "text"] = "html") -> Iterator[list[Record]]: ...
    @overload
    def pipe(self, texts: Iterable[tuple[str | bytes, Any]], *, threads: int = 1,
             batch_size: int = 16, as_tuples: Literal[True],
             format: Literal["html", "text"] = "html") -> Iterator[tuple[list[Record], Any]]: ...
