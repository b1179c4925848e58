"""quantivo.dask.extract on a local Dask cluster on 127.0.0.1: the records of quantivo-extract,
in a dataframe whose columns are known before anything is computed."""

import json
import math

import pytest

from conftest import quantivo_extract, source_module, write_articles

pytest.importorskip("dask.dataframe", reason="Dask's dataframes (python3-dask, python3-pandas) are missing")
# What needs neither the native module nor a cluster, from the source tree.
api = source_module("dask")


@pytest.fixture(scope="module")
def quantivo_dask(extractor):
    return pytest.importorskip("quantivo.dask", reason="the Python module is not built")


def same(found, expected):
    """A dataframe cell against the JSON value quantivo-extract wrote; the Python
    records hold None where the host's form has an empty text."""
    if expected is None or expected == "":
        return found is None or found is getattr(__import__("pandas"), "NA") or (
            isinstance(found, float) and math.isnan(found))
    if isinstance(expected, (int, float)) and not isinstance(expected, bool):
        return float(found) == float(expected)
    return found == expected


def assert_rows_are_the_lines(frame, lines, fields):
    rows = frame.to_dict(orient="records")
    assert len(rows) == len(lines)
    for row, text in zip(rows, lines):
        line = json.loads(text)
        assert row["id"] == line["id"]
        assert row["fields"] == line.get("fields"), text
        assert set(line["record"]) <= set(fields), "a record field that the dataframe lacks"
        for name in fields:
            # Offsets are the Python records' own; quantivo-extract's lines keep the host's form.
            if name in ("sentence_start", "sentence_end"):
                assert row[name] >= 0, (name, row[name], text)
            if name.endswith(("_start", "_end")):
                continue
            assert same(row[name], line["record"].get(name)), (name, row[name], text)


def test_a_bag_of_the_news_sample_gives_quantivo_extracts_records(quantivo_dask, dask_client, news,
                                                                 news_lines):
    import dask.bag

    articles = dask.bag.read_text(str(news), blocksize=200_000).map(json.loads)
    assert articles.npartitions > 2
    frame = quantivo_dask.extract(articles)
    # The columns and their types, before anything is computed.
    meta = quantivo_dask.record_meta()
    assert list(frame.columns) == ["id", "fields", *quantivo_dask.RECORD_FIELDS]
    assert frame.dtypes.to_dict() == meta.dtypes.to_dict()
    computed = frame.compute()
    assert computed.dtypes.to_dict() == meta.dtypes.to_dict()
    assert_rows_are_the_lines(computed, news_lines, quantivo_dask.RECORD_FIELDS)


# A dataframe's other columns go to "fields", as quantivo-extract passes a
# line's other members; partitions without records fit with the others.
def test_a_dataframe_with_more_columns_gives_quantivo_extracts_lines(quantivo_dask, dask_client,
                                                                    tmp_path):
    import dask.dataframe
    import pandas

    articles = [{"id": f"a{k}", "label": ["wirtschaft", "sport"][k % 2], "date": f"2024-05-{k + 1:02d}",
                 "text": (f"Der Umsatz stieg um {k + 2} Prozent auf {k + 3},5 Millionen Euro.\n\n"
                          f"Die Kosten sanken um {k + 1} Prozent." if k not in (2, 3)
                          else "Heute scheint die Sonne.")}
                for k in range(6)]
    frame = dask.dataframe.from_pandas(pandas.DataFrame(articles), npartitions=3)
    found = quantivo_dask.extract(frame).compute()
    lines = quantivo_extract(write_articles(tmp_path / "in.jsonl", articles))
    assert lines and found["id"].nunique() == 4
    assert_rows_are_the_lines(found, lines, quantivo_dask.RECORD_FIELDS)


def test_a_collection_it_cannot_read_is_refused():
    import dask.bag
    import dask.dataframe
    import pandas

    frame = dask.dataframe.from_pandas(pandas.DataFrame({"id": [1], "body": ["x"]}), npartitions=1)
    with pytest.raises(ValueError, match="no column 'text'"):
        api.extract(frame)
    with pytest.raises(ValueError, match="format"):
        api.extract(dask.bag.from_sequence([]), format="pdf")
    with pytest.raises(TypeError, match="dask bag or dataframe"):
        api.extract([{"id": 1, "text": "x"}])


# The columns come from the schema table alone, and keep a dataframe's id type.
def test_the_columns_follow_the_record_schema_table():
    import dask.dataframe
    import pandas

    frame = dask.dataframe.from_pandas(pandas.DataFrame({"id": [1, 2], "text": ["a", "b"]}),
                                       npartitions=1)
    result = api.extract(frame)
    assert list(result.columns) == ["id", "fields", *api.RECORD_FIELDS]
    assert str(result.dtypes["id"]) == "int64"
    assert {name: str(result.dtypes[name]) for name in api.RECORD_FIELDS} == api.RECORD_FIELDS
