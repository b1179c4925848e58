#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the repository is not formatted
# as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r file; do
  clang-format --dry-run "$file" 2>&1 | grep -q . && unformatted+=("$file")
done < <(git ls-files '*.h' '*.cpp')
if [ ${#unformatted[@]} -gt 0 ]; then
  printf '%s\n' "${unformatted[@]}" >&2
  echo "not formatted as .clang-format says (clang-format -i FILE…)" >&2
  exit 1
fi
