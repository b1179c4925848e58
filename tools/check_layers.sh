#!/usr/bin/env bash
# Fails when a source folder includes a header from a folder it may not use:
# each folder sees only the folders below it (see the layers in CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [base]=""
  [german]="base"
  [parse]="base german"
  [text]="base german parse"
  [patterns]="base parse"
  [html]="base"
  [json]="base parse patterns"
  [pipeline]="base parse text patterns html json"
  [diagnostics]="base parse text patterns html json pipeline"
  [host]="base parse text patterns html json pipeline"
  [batch]="base parse text patterns html json pipeline"
)
status=0
for folder in "${!allowed[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cpp "$folder"/*/*.h "$folder"/*/*.cpp; do
    [ -f "$file" ] || continue
    while IFS= read -r used; do
      [ "$used" = "$folder" ] && continue
      if [[ " ${allowed[$folder]} " != *" $used "* ]]; then
        echo "$file includes from $used/, which $folder/ may not use" >&2
        status=1
      fi
    done < <(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$file" | sort -u)
  done
done
# A folder's internal/ headers hold the helpers behind its public headers:
# only the folder itself and its tests include them.
while IFS=: read -r file used; do
  owner=${used%%/internal/*}
  case "$file" in
  "$owner"/* | tests/"$owner"/*) ;;
  *)
    echo "$file includes $used, which only $owner/ and tests/$owner/ may use" >&2
    status=1
    ;;
  esac
done < <(git grep -o '#include "[a-z_]*/internal/[^"]*"' -- '*.h' '*.cpp' | sed 's|#include "\(.*\)"|\1|')
# The run time never reaches into the training code: no file of the German
# run time includes from german/training, and no run-time header declares a
# training function. In german/ that is a train, compile or build of a model
# part (train_…, compile_…, build_… too) or a …Trainer, …Compiler or
# …Builder; elsewhere, where "compile" and "build" name other things (a
# regular expression, an answer), a train or a …Trainer.
runtime_german=()
for file in german/*.h german/*.cpp german/*/*.h german/*/*.cpp; do
  [[ $file == german/training/* ]] || runtime_german+=("$file")
done
if grep -ln '#include "german/training/' "${runtime_german[@]}"; then
  echo "the German run time above includes training code" >&2
  status=1
fi
runtime_german_headers=()
for file in "${runtime_german[@]}"; do
  [[ $file == *.h ]] && runtime_german_headers+=("$file")
done
other_runtime_headers=()
for file in base/*.h parse/*.h text/*.h patterns/*.h html/*.h json/*.h pipeline/*.h \
  diagnostics/*.h host/*.h batch/*.h python/*.h; do
  [ -f "$file" ] && other_runtime_headers+=("$file")
done
declares() {  # PATTERN FILE…: the lines, comments aside, that match
  local pattern=$1
  shift
  grep -HnE "$pattern" "$@" | grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' || true
}
german_training='([^A-Za-z0-9_](train|compile|build)(_[A-Za-z0-9_]+)?[[:space:]]*\(|(class|struct)[[:space:]]+[A-Za-z0-9_]*(Trainer|Compiler|Builder)\b)'
other_training='([^A-Za-z0-9_]train(_[A-Za-z0-9_]+)?[[:space:]]*\(|(class|struct)[[:space:]]+[A-Za-z0-9_]*Trainer\b)'
found=$(
  declares "$german_training" "${runtime_german_headers[@]}"
  declares "$other_training" "${other_runtime_headers[@]}"
  grep -ln '#include "german/training/' "${other_runtime_headers[@]}" || true
)
if [ -n "$found" ]; then
  echo "$found" >&2
  echo "a run-time header above declares or includes training code (its place is german/training)" >&2
  status=1
fi
exit $status
