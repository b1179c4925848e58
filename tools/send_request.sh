#!/usr/bin/env bash
# Sends one native-messaging request to the host and prints the JSON answer:
#   tools/send_request.sh HOST TITLE CONTENT [TAB_ID]
# The framing is tools/native_messaging.py's. The host's log lines (its error stream) go
# to $QUANTIVO_RUN_LOG when set; when no answer comes, or the host fails, they are
# printed on the error stream.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 HOST TITLE CONTENT [TAB_ID]" >&2; exit 2; }
exec python3 "$(dirname "$0")/native_messaging.py" "$@"
