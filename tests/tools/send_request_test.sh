#!/usr/bin/env bash
# tools/send_request.sh against stand-in hosts: `cat` sends the framed request back as its
# answer, so the JSON that was sent can be read back; a host that fails without answering
# must have its error output shown.
set -euo pipefail
send=$(cd "$(dirname "$0")/../.." && pwd)/tools/send_request.sh
source "$(dirname "$0")/../support/script_test.sh"

# Every control character a bash string can hold, and those JSON escapes by name.
title=""
for code in {1..31}; do
  printf -v char "\\x$(printf %02x "$code")"
  title+=$char
done
title+='"\ /üb€'
content=$'<p>Zeile\r\nzwei\x7f</p>\x01'
if answer=$("$send" cat "$title" "$content" 42); then
  python3 -c '
import json, sys
request = json.loads(sys.stdin.read())
expected = {"tab_id": 42, "article_title": sys.argv[1], "article_content": sys.argv[2]}
sys.exit(0 if request == expected else "sent %r, expected %r" % (request, expected))
' "$title" "$content" <<<"$answer" || fail "the request did not carry the strings unchanged"
else
  fail "no answer from cat"
fi

printf '#!/bin/sh\necho "cannot load the model" >&2\nexit 1\n' >"$work/failing-host"
chmod +x "$work/failing-host"
for run_log in "" "$work/run.log"; do
  if QUANTIVO_RUN_LOG=$run_log "$send" "$work/failing-host" T C >/dev/null 2>"$work/stderr"; then
    fail "success reported without an answer (QUANTIVO_RUN_LOG='$run_log')"
  fi
  grep -q "cannot load the model" "$work/stderr" ||
    fail "the host's error output was not shown (QUANTIVO_RUN_LOG='$run_log')"
done
grep -q "cannot load the model" "$work/run.log" || fail "QUANTIVO_RUN_LOG did not get the log"
exit $status
