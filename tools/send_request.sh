#!/usr/bin/env bash
# Sends one native-messaging request to the host and prints the JSON answer:
#   tools/send_request.sh HOST TITLE CONTENT [TAB_ID]
# A frame is a 4-byte little-endian length followed by the UTF-8 JSON text.
# The host's log lines (its error stream) go to $QUANTIVO_RUN_LOG when set.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 HOST TITLE CONTENT [TAB_ID]" >&2; exit 2; }
host=$1 title=$2 content=$3 tab_id=${4:-1}
export LC_ALL=C  # lengths in bytes, not characters

json_string() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//$'\n'/\\n}
  s=${s//$'\r'/\\r}
  s=${s//$'\t'/\\t}
  printf '"%s"' "$s"
}

header() {
  local n=$1
  printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $(((n >> 8) & 255)))"
  printf "\\x$(printf %02x $(((n >> 16) & 255)))\\x$(printf %02x $(((n >> 24) & 255)))"
}

request="{\"tab_id\": $tab_id, \"article_title\": $(json_string "$title"), \"article_content\": $(json_string "$content")}"

{ header ${#request}; printf '%s' "$request"; } |
  "$host" 2>"${QUANTIVO_RUN_LOG:-/dev/null}" |
  {
    length=$(dd bs=1 count=4 2>/dev/null | od -An -tu4 | tr -d ' ')
    [ -n "$length" ] || { echo "no answer from $host" >&2; exit 1; }
    head -c "$length"
    echo
  }
