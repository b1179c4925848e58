#!/usr/bin/env bash
# Fails, naming them, when a program carries training code of the German
# parser: a function of namespace german (or of a class or namespace in it)
# named train, compile or build, or train_…, compile_…, build_…, or anything
# of a class named …Trainer or …Compiler. The trainers live in
# german/training, which only quantivo-train, quantivo-eval, the benchmarks
# and the tests link; the shipped programs must not carry them.
#   check_training_apart.sh BINARY…   (default: build/quantivo)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/quantivo
name='[A-Za-z0-9_]+'
# "german::" at the start of a name, not inside another one ("xgerman::").
scope="(^|[^A-Za-z0-9_:])german::(($name|\\(anonymous namespace\\))::)*"
function_name="(train|compile|build)(_$name)?\\("
class_name="[A-Za-z0-9_]*(Trainer|Compiler)(::|<|\\(| |$)"
status=0
for binary in "$@"; do
  # nm's own failure (no such file, no symbols) must fail the check, not pass it.
  symbols=$(nm -C "$binary")
  if [ -z "$symbols" ]; then
    echo "$binary: nm lists no symbol" >&2
    status=1
    continue
  fi
  found=$(grep -E "$scope($function_name|$class_name)" <<<"$symbols" || true)
  if [ -n "$found" ]; then
    echo "$binary carries training code of the German parser:" >&2
    cut -c1-200 <<<"$found" | head -20 >&2
    status=1
  fi
done
exit $status
