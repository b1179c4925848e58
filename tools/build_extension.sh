#!/usr/bin/env bash
# Builds the reader extension: build/extension/chromium/ and build/extension/firefox/ (unpacked)
# and a zip of each beside them. Installs the pinned npm packages first when they are missing
# or older than the lock file.
#   tools/build_extension.sh [OUT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
extension="$root/extension"
command -v node >/dev/null && command -v npm >/dev/null || {
  echo "build_extension: node and npm are needed (Debian: apt-get install nodejs npm)" >&2
  exit 2
}
stamp="$extension/node_modules/.package-lock.json"
if [ ! -e "$stamp" ] || [ "$extension/package-lock.json" -nt "$stamp" ]; then
  (cd "$extension" && npm ci --no-audit --no-fund --loglevel=error)
fi
node "$extension/tools/build.mjs" "${1:-$root/build/extension}"
