#!/usr/bin/env bash
# Set-up, build, and the main job: the host answers one framed request with an
# article, and the answer is printed as JSON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
# Only the host, configured as tools/test.sh configures this folder: a later test run then
# reuses these objects instead of compiling everything again with other flags.
"$root/tools/build.sh" --target quantivo build -DQUANTIVO_WERROR=ON
article=${1:-"<p>Der Umsatz stieg im Vorjahr um 5 Prozent auf 3,2 Millionen Euro.</p><p>Die Arbeitslosenquote sank um 0,3 Prozentpunkte auf 5,2 Prozent.</p>"}
QUANTIVO_RUN_LOG="$root/build/run.log" "$root/tools/send_request.sh" "$root/build/quantivo" "Beispiel" "$article"
