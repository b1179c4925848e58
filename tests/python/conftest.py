"""Shared fixtures of the Python tests: the built module, quantivo-extract and the news sample.

The module is taken from $QUANTIVO_BINARY_DIR/python (default: build/ of this
checkout). Tests skip with the reason when the module was not built, when Dask
is missing or when ../shared/data is absent; with CI set, a module that was not
built (pybind11 or python3-dev missing) fails them instead, so that a CI run
cannot pass by skipping the module's tests.
"""

import importlib.util
import json
import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
BINARY_DIR = pathlib.Path(os.environ.get("QUANTIVO_BINARY_DIR", ROOT / "build"))
MODULE_DIR = BINARY_DIR / "python"
NEWS = ROOT.parent / "shared" / "data" / "news" / "articles.jsonl"

sys.path.insert(0, str(MODULE_DIR))
# Worker processes of a local Dask cluster find the module the same way.
os.environ["PYTHONPATH"] = os.pathsep.join(
    [str(MODULE_DIR)] + [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p])

try:
    import quantivo
except ImportError as error:
    quantivo = None
    MODULE_MISSING = f"the Python module is not built in {MODULE_DIR}: {error}"


def module_missing(reason):
    """Skip for a developer without pybind11; fail in CI, which must test the module."""
    if os.environ.get("CI"):
        pytest.fail(f"{reason} (CI is set: the module must be there)", pytrace=False)
    pytest.skip(reason)


@pytest.fixture(scope="session")
def module():
    if quantivo is None:
        module_missing(MODULE_MISSING)
    return quantivo


@pytest.fixture(scope="session")
def extractor(module):
    try:
        return module.Extractor()
    except RuntimeError as error:
        pytest.skip(f"no model: {error}")


@pytest.fixture(scope="session")
def dask_client(extractor):
    """A client of a local Dask cluster of two worker processes on 127.0.0.1."""
    dask_distributed = pytest.importorskip("distributed", reason="Dask (python3-distributed) is missing")
    cluster = dask_distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                            host="127.0.0.1", dashboard_address="127.0.0.1:0")
    client = dask_distributed.Client(cluster)
    yield client
    client.close()
    cluster.close()


@pytest.fixture(scope="session")
def news():
    if not NEWS.is_file():
        pytest.skip(f"the news sample is absent ({NEWS})")
    return NEWS


def source_module(name):
    """A pure-Python module of the package, loaded from the source tree: for
    tests that need neither the native module nor the package's __init__."""
    loader_entry = importlib.util.spec_from_file_location(
        f"quantivo_source_{name}", ROOT / "python" / "quantivo" / f"{name}.py")
    module = importlib.util.module_from_spec(loader_entry)
    sys.modules[loader_entry.name] = module  # for its dataclasses
    loader_entry.loader.exec_module(module)
    return module


def run_quantivo_extract(*inputs):
    """quantivo-extract's output lines and the problems it reports, for the inputs."""
    binary = BINARY_DIR / "quantivo-extract"
    if not binary.is_file():
        pytest.skip(f"{binary} is not built")
    done = subprocess.run([str(binary), "--jobs", "4", *map(str, inputs)], capture_output=True,
                          text=True, check=False)
    assert done.returncode in (0, 1), done.stderr  # 1 after a bad line
    problems = [line for line in done.stderr.splitlines() if not line.endswith(" bad inputs")]
    return done.stdout.splitlines(), problems


def quantivo_extract(*inputs):
    return run_quantivo_extract(*inputs)[0]


@pytest.fixture(scope="session")
def news_lines(news):
    """quantivo-extract's output for the whole news sample."""
    return quantivo_extract(news)


def write_articles(path, articles):
    """A JSON Lines file of articles ({"id", "text"} dicts, or raw strings as they are)."""
    with open(path, "w", encoding="utf-8") as stream:
        for article in articles:
            stream.write((article if isinstance(article, str) else json.dumps(article)) + "\n")
    return path
