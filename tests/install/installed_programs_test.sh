#!/usr/bin/env bash
# `cmake --install` into a temporary prefix; the installed host, started from an unrelated
# working directory without QUANTIVO_HOME (as a browser starts it), must find the installed
# model and word lists and answer with a record; so must the installed Python module.
#   installed_programs_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/../support/script_test.sh"
prefix=$work

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in quantivo quantivo-analyze quantivo-tree quantivo-extract quantivo-train \
  quantivo-eval; do
  if [ -x "$build/$program" ] && [ ! -x "$prefix/bin/$program" ]; then
    fail "$program was built but not installed"
  fi
done
diff -r "$root/models/de" "$prefix/share/quantivo/models/de" >/dev/null ||
  fail "the model in share/quantivo/models/de differs from models/de"
diff -r "$root/rsc" "$prefix/share/quantivo/rsc" >/dev/null ||
  fail "the word lists in share/quantivo/rsc differ from rsc/"

# The host as a browser starts it: another working directory, nothing in the environment.
ask() {
  (cd / && env -u QUANTIVO_HOME "$root/tools/send_request.sh" "$prefix/bin/quantivo" Titel \
    "<p>Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro.</p>" 2>&1)
}
answer=$(ask) || fail "no answer from the installed host: $answer"
grep -qF '"percent_value": 0.05' <<<"$answer" || fail "no record in the answer: $answer"

# The Python module, when built, goes to PREFIX/lib/python3.X/dist-packages, its models and rsc
# being links to the prefix's share/quantivo.
module_model() {
  (cd / && env -u QUANTIVO_HOME PYTHONPATH="$(echo "$prefix"/lib/python3*/dist-packages)" \
    /usr/bin/python3 -c 'import quantivo; print(quantivo.Extractor().model_dir)' 2>&1)
}
python_built=false
if ls "$build"/python/quantivo/_native*.so >/dev/null 2>&1; then
  python_built=true
  answer=$(module_model) || fail "the installed Python module failed: $answer"
  [[ $answer == "$prefix"/lib/python3*/dist-packages/quantivo/models/de ]] ||
    fail "the installed Python module took the model $answer"
fi

# The source tree is also searched, after the installed copy; a broken installed model
# must therefore be the one that fails, naming the prefix.
model=$prefix/share/quantivo/models/de
if [ -d "$model" ]; then
  rm -r "$model"
  mkdir "$model"
  if answer=$(ask); then
    fail "the host answered without its installed model, so it did not read that one"
  fi
  grep -qF "$model" <<<"$answer" || fail "the failure does not name the installed model: $answer"
  if $python_built; then
    answer=$(module_model) && fail "the Python module loaded a model other than the installed one"
    grep -qF "$prefix/lib/python" <<<"$answer" || fail "the module's failure: $answer"
  fi
fi
exit $status
