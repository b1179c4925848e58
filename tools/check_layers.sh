#!/usr/bin/env bash
# Fails when a source folder includes a header from a folder it may not use:
# each folder sees only the folders below it (see the layers in CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [base]=""
  [german]="base"
  [parse]="base german"
  [text]="base parse"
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
# The run time never reaches into the training code.
runtime_german=$(ls german/*.h german/*.cpp german/*/*.h german/*/*.cpp | grep -v '^german/training/')
# shellcheck disable=SC2086
if grep -ln '#include "german/training/' $runtime_german; then
  echo "the German run time above includes training code" >&2
  status=1
fi
exit $status
