#!/usr/bin/env bash
# Native-messaging host through which the test extension hands its report to the runner: it
# stores the one message it gets as report.json beside itself and answers {}.
set -euo pipefail
export LC_ALL=C
here=$(dirname "$(realpath "$0")")
# dd reads the header byte by byte, so nothing of the content is swallowed with it.
length=$(dd bs=1 count=4 2>/dev/null | od -An -tu4 | tr -d ' ')
[ -n "$length" ] || exit 0
head -c "$length" >"$here/report.tmp"
mv -f "$here/report.tmp" "$here/report.json"
printf '\x02\x00\x00\x00{}'
