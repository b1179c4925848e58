"""Statements of change in Dask collections: a dataframe with one row per record.

    >>> import dask.bag as db
    >>> import quantivo.dask
    >>> articles = db.from_sequence([{"id": 1, "text": "Der Umsatz stieg um 5 Prozent."}])
    >>> records = quantivo.dask.extract(articles)   # a dask DataFrame, computed lazily
    >>> records.compute()[["id", "percent", "percent_value"]]
       id      percent  percent_value
    0   1    5 Prozent           0.05

``extract`` takes a Dask bag of dicts or a Dask dataframe, one article an item
or row, and gives a Dask dataframe whose columns are always the same, in this
order: ``id``, ``fields`` (a dict of the article's other members, as
quantivo-extract writes them; None when there are none) and then every field
of the record schema, RECORD_FIELDS, each null where a record has no value.
The columns are known before anything is computed (the dataframe's ``meta``),
so a partition without records and one with them fit together.

Each worker process loads the model once, on its first partition, and keeps it
(worker_extractor); on a distributed cluster, check_workers says in one line
when a worker cannot load the module or the model.
"""

from __future__ import annotations

import threading
from typing import Any, Iterable

# The record schema, field by field, with the column type of the dataframe:
# the one place that the dataframe's columns come from. "string" columns hold
# str or None; "Int64" and "boolean" are pandas' nullable types.
RECORD_FIELDS: dict[str, str] = {
    "sentence": "object",
    "case": "Int64",
    "polarity": "Int64",
    "change_expression": "object",
    "percent": "object",
    "percent_value": "float64",
    "start_level": "object",
    "start_level_value": "float64",
    "goal_level": "object",
    "goal_level_value": "float64",
    "absolute": "boolean",
    "measure": "object",
    "rule": "object",
    "title": "object",
    "black_caption": "object",
    "grey_caption": "object",
    "goal_caption": "object",
    "start_caption": "object",
    "start_level_text": "object",
    "goal_level_text": "object",
    "changes_text": "object",
    # Character offsets in the article's text.
    "sentence_start": "Int64",
    "sentence_end": "Int64",
    "percent_start": "Int64",
    "percent_end": "Int64",
    "change_start": "Int64",
    "change_end": "Int64",
}

LEADING_COLUMNS = ("id", "fields")


def record_meta(id_dtype: Any = "object"):
    """An empty pandas DataFrame with the columns and types of extract's result."""
    import pandas

    columns = {"id": pandas.Series(dtype=id_dtype), "fields": pandas.Series(dtype="object")}
    for name, dtype in RECORD_FIELDS.items():
        columns[name] = pandas.Series(dtype=dtype)
    return pandas.DataFrame(columns)


# ---- on the workers ------------------------------------------------------------

_extractors: dict[str | None, Any] = {}
_extractors_lock = threading.Lock()


def worker_extractor(model_dir: str | None = None):
    """This process's Extractor for the model folder, loaded on first use and kept."""
    with _extractors_lock:
        extractor = _extractors.get(model_dir)
        if extractor is None:
            from quantivo import Extractor

            extractor = _extractors[model_dir] = Extractor(model_dir)
        return extractor


def worker_problem(model_dir: str | None = None) -> str | None:
    """Why this worker cannot extract (no module, no model); None when it can."""
    try:
        worker_extractor(model_dir)
    except Exception as error:  # reported in one line by check_workers
        return f"{type(error).__name__}: {error}"
    return None


class WorkerSetupError(RuntimeError):
    """A worker cannot load quantivo or its model; the message is one line."""


def check_workers(client, model_dir: str | None = None) -> None:
    """Loads the model on every worker of the client's cluster once, or raises
    WorkerSetupError naming the first worker that cannot and why."""
    try:
        problems = client.run(worker_problem, model_dir)
    except Exception as error:  # the worker could not even take the check
        raise WorkerSetupError(_one_line(f"a worker cannot run quantivo: "
                                         f"{type(error).__name__}: {error}")) from None
    for worker, problem in sorted(problems.items()):
        if problem:
            raise WorkerSetupError(_one_line(f"worker {worker} cannot run quantivo: {problem}"))


def _one_line(text: str) -> str:
    return " ".join(text.split())


def _rows(articles: Iterable[dict], text: str, id: str, html: bool,
          model_dir: str | None) -> list[dict]:
    extractor = worker_extractor(model_dir)
    form = "html" if html else "text"
    rows = []
    for article in articles:
        fields = {key: value for key, value in article.items() if key not in (id, text)}
        content = article[text]
        if not isinstance(content, (str, bytes)):
            continue  # a missing text (None, NaN) has no records
        for record in extractor.extract(content, format=form):
            row = {"id": article[id], "fields": fields or None}
            for name in RECORD_FIELDS:
                row[name] = record.get(name)
            rows.append(row)
    return rows


def _frame(rows: list[dict], meta):
    import pandas

    if not rows:
        return meta.iloc[0:0].copy()
    frame = pandas.DataFrame(rows, columns=list(meta.columns))
    return frame.astype(meta.dtypes.to_dict())


def _bag_partition(items, text, id, html, model_dir, meta):
    return _frame(_rows(items, text, id, html, model_dir), meta)


def _frame_partition(frame, text, id, html, model_dir, meta):
    articles = frame.to_dict(orient="records")
    return _frame(_rows(articles, text, id, html, model_dir), meta)


# ---- the API -------------------------------------------------------------------

def extract(collection, text: str = "text", id: str = "id", *, format: str = "text",
            model_dir: str | None = None):
    """A Dask dataframe of the records of every article in `collection`.

    `collection` is a dask.bag.Bag of dicts or a dask.dataframe.DataFrame;
    `text` names the member or column with the article (plain text, cut into
    paragraphs at blank lines; format="html" reads HTML as the browser host
    does) and `id` the one with its id. The other members go to the column
    ``fields``. The result's rows come partition by partition in the input's
    order, records in the order of their articles; its index is not unique.
    """
    if format not in ("text", "html"):
        raise ValueError(f'format must be "text" or "html", not {format!r}')
    html = format == "html"
    import dask.bag
    import dask.dataframe

    if isinstance(collection, dask.dataframe.DataFrame):
        missing = [column for column in (text, id) if column not in collection.columns]
        if missing:
            raise ValueError(f"the dataframe has no column {missing[0]!r}")
        meta = record_meta(collection.dtypes[id])
        return collection.map_partitions(_frame_partition, text, id, html, model_dir, meta,
                                         meta=meta, enforce_metadata=False,
                                         align_dataframes=False)
    if isinstance(collection, dask.bag.Bag):
        from dask import delayed

        meta = record_meta()
        frame = delayed(_bag_partition, pure=True)
        parts = [frame(part, text, id, html, model_dir, meta) for part in collection.to_delayed()]
        return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)
    raise TypeError(f"extract takes a dask bag or dataframe, not {type(collection).__name__}")
