#!/usr/bin/env bash
# tools/check_format.sh on scratch copies: it names an unformatted file, passes formatted
# ones, and fails (rather than checking nothing) where git cannot list the files.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/tools/check_format.sh
source "$(dirname "$0")/../support/script_test.sh"
command -v clang-format >/dev/null || { echo "skipped: no clang-format"; exit 0; }

# Not a work tree: git ls-files fails.
mkdir -p "$work/plain/tools"
cp "$script" "$work/plain/tools/"
if out=$(GIT_CEILING_DIRECTORIES=$work "$work/plain/tools/check_format.sh" 2>&1); then
  fail "passed outside a git work tree: $out"
elif [[ $out != *"cannot list"* ]]; then
  fail "no reason given outside a git work tree: $out"
fi

# A work tree with one formatted and one unformatted file.
repo=$work/repo
mkdir -p "$repo/tools"
cp "$script" "$repo/tools/"
printf 'BasedOnStyle: Google\n' >"$repo/.clang-format"
printf 'int main() { return 0; }\n' >"$repo/good.cpp"
printf 'int   main( ){return 0;}\n' >"$repo/bad.cpp"
git -C "$repo" init -q
git -C "$repo" add .
if out=$("$repo/tools/check_format.sh" 2>&1); then
  fail "passed an unformatted file"
elif [[ $out != *bad.cpp* || $out == *good.cpp* ]]; then
  fail "did not name exactly the unformatted file: $out"
fi
git -C "$repo" rm -q --cached bad.cpp
"$repo/tools/check_format.sh" || fail "failed on formatted files only"
exit $status
