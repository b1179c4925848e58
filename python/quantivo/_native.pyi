from typing import Literal, TypedDict

__version__: str
RECORD_KEYS: tuple[str, ...]

class Record(TypedDict):
    """One statement of change; every key is always there (None: no value)."""

    sentence: str | None
    case: int
    polarity: int | None
    change_expression: str | None
    percent: str | None
    percent_value: float | int | None
    start_level: str | None
    start_level_value: float | int | None
    goal_level: str | None
    goal_level_value: float | int | None
    absolute: bool
    measure: str | None
    rule: str | None
    title: str | None
    black_caption: str | None
    grey_caption: str | None
    goal_caption: str | None
    start_caption: str | None
    start_level_text: str | None
    goal_level_text: str | None
    changes_text: str | None
    sentence_start: int | None
    sentence_end: int | None
    percent_start: int | None
    percent_end: int | None
    change_start: int | None
    change_end: int | None

class Token(TypedDict):
    """One token of a parsed sentence, by CoNLL-U's names."""

    id: int
    form: str
    lemma: str
    xpos: str
    head: int
    deprel: str
    start: int
    end: int
    space_after: bool
    original_form: str | None

class _ParsedSentence(TypedDict):
    text: str
    start: int
    end: int
    tokens: list[Token]

class Extractor:
    """Finds statements of relative change in German articles (one loaded model)."""

    def __init__(self, model_dir: str | None = None) -> None: ...
    @property
    def model_dir(self) -> str: ...
    def extract(
        self,
        content: str | bytes,
        title: str | bytes | None = None,
        *,
        format: Literal["html", "text"] = "html",
    ) -> list[Record]: ...
    def article_text(
        self,
        content: str | bytes,
        title: str | bytes | None = None,
        *,
        format: Literal["html", "text"] = "html",
    ) -> str: ...
    def _parse(self, text: str | bytes) -> tuple[list[_ParsedSentence], int]: ...
    def record_lines(self, line: str | bytes) -> list[str] | None: ...
