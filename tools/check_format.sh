#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the repository is not formatted
# as .clang-format says. Fails too when the files cannot be listed (no git, not
# a work tree), rather than passing over none.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! listed=$(git ls-files '*.h' '*.cpp'); then
  echo "check_format.sh: cannot list the repository's files with git ls-files" >&2
  exit 1
fi
if [ -z "$listed" ]; then
  echo "check_format.sh: git ls-files lists no C++ file" >&2
  exit 1
fi
unformatted=()
while IFS= read -r file; do
  # The whole output, not `| grep -q .`: with pipefail, grep leaving at the first line could
  # end clang-format with SIGPIPE and let the file pass.
  [ -n "$(clang-format --dry-run "$file" 2>&1)" ] && unformatted+=("$file")
done <<<"$listed"
if [ ${#unformatted[@]} -gt 0 ]; then
  printf '%s\n' "${unformatted[@]}" >&2
  echo "not formatted as .clang-format says (clang-format -i FILE…)" >&2
  exit 1
fi
