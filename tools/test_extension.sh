#!/usr/bin/env bash
# Builds and tests the reader extension: the build (with `npm ci` when the packages are
# missing), ESLint and TypeScript's check of the sources (checkJs), the unit tests, web-ext
# lint of the Firefox build, and the browser test with Debian's Chromium and Firefox ESR and
# the host build/quantivo. The browser test skips, saying why, when a browser or the host is
# missing, or (outside CI) a browser cannot start here.
#   tools/test_extension.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build_extension.sh"
cd "$root/extension"
node_modules/.bin/eslint .
node_modules/.bin/tsc -p tsconfig.json
node --test test/unit/*.test.mjs
node tools/lint.mjs "$root/build/extension/firefox"
QUANTIVO_HOST="$root/build/quantivo" node --test test/browser/*.test.mjs
