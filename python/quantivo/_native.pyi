from typing import Any, Literal

__version__: str

Record = dict[str, Any]
Token = dict[str, Any]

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
    def parse(self, text: str | bytes) -> list[list[Token]]: ...
    def record_lines(self, line: str | bytes) -> list[str] | None: ...
