#!/usr/bin/env bash
# The Python module as pip installs it: `pip install .` into one virtual environment, the wheel
# of `python3 -m build` into another, both taking the extension from the CMake build
# (QUANTIVO_CMAKE_BUILD_DIR) instead of compiling it again, offline with Debian's setuptools,
# wheel and build. From an unrelated folder each must import, give its version through
# importlib.metadata, and extract a record with the model inside its own package; with that
# model broken it must fail naming it, not fall back to the source tree's.
#   python_package_test.sh BUILD_DIR     (exit 77: skipped, with the reason)
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/../support/script_test.sh"
python=/usr/bin/python3  # Debian's, which the build's module is made for

skip() {
  echo "SKIPPED: $*"
  exit 77
}
ls "$build"/python/quantivo/_native*.so >/dev/null 2>&1 || skip "the Python module is not built"
for module in venv setuptools wheel build; do
  "$python" -c "import $module" 2>/dev/null ||
    skip "Python's $module is missing (tools/setup.sh installs python3-$module)"
done
version=$(sed -n 's/^project(quantivo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
export QUANTIVO_CMAKE_BUILD_DIR=$build PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1

# VENV: the environment to check; HOW: how the module came into it.
check() {
  local venv=$1 how=$2 package answer
  package=$venv/lib/python$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  package=$package/site-packages/quantivo
  answer=$(cd / && env -u PYTHONPATH -u QUANTIVO_HOME "$venv/bin/python" -c '
import importlib.metadata, quantivo
extractor = quantivo.Extractor()
print(importlib.metadata.version("quantivo"), quantivo.__file__, extractor.model_dir)
print(extractor.extract("Der Umsatz stieg um 5 Prozent.", format="text")[0]["percent_value"])
' 2>&1) || { fail "$how: the module failed: $answer"; return; }
  [ "$answer" = "$version $package/__init__.py $package/models/de
0.05" ] || fail "$how: version, module file, model folder and value: $answer"
  : >"$package/models/de/parser.bin"
  answer=$(cd / && env -u PYTHONPATH -u QUANTIVO_HOME "$venv/bin/python" -c '
import quantivo
quantivo.Extractor()' 2>&1) && fail "$how: loaded a model other than its own broken one"
  grep -qF "$package/models/de" <<<"$answer" ||
    fail "$how: the failure does not name the package's model: $answer"
}

# --system-site-packages: Debian's setuptools and wheel serve the build (PyPI is not reached).
"$python" -m venv --system-site-packages "$work/pip"
(cd "$root" && "$work/pip/bin/pip" install --quiet --no-build-isolation --no-deps .) \
  >"$work/pip.log" 2>&1 || { cat "$work/pip.log" >&2; fail "pip install . failed"; }
check "$work/pip" "pip install ."

(cd "$root" && "$python" -m build --wheel --no-isolation --outdir "$work/dist") \
  >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "python3 -m build failed"; }
wheels=("$work"/dist/quantivo-"$version"-*.whl)
if [ -f "${wheels[0]}" ]; then
  [[ ${wheels[0]} == *-linux_* ]] || fail "the wheel is not for one platform: ${wheels[0]}"
  "$python" -m venv --system-site-packages "$work/wheel"
  "$work/wheel/bin/pip" install --quiet --no-deps "${wheels[0]}" >"$work/pip.log" 2>&1 ||
    { cat "$work/pip.log" >&2; fail "installing the wheel failed"; }
  check "$work/wheel" "the wheel of python3 -m build"
else
  fail "python3 -m build made no wheel quantivo-$version-*.whl"
fi
exit $status
