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
# The run time never reaches into the training code.
if grep -ln '#include "german/training/' german/*.h german/*.cpp 2>/dev/null; then
  echo "the German run time above includes training code" >&2
  status=1
fi
exit $status
