#!/usr/bin/env bash
# Sends one native-messaging request to the host and prints the JSON answer:
#   tools/send_request.sh HOST TITLE CONTENT [TAB_ID]
# A frame is a 4-byte little-endian length followed by the UTF-8 JSON text.
# The host's log lines (its error stream) go to $QUANTIVO_RUN_LOG when set; when no answer
# comes, or the host fails, they are printed on the error stream.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: $0 HOST TITLE CONTENT [TAB_ID]" >&2; exit 2; }
host=$1 title=$2 content=$3 tab_id=${4:-1}
export LC_ALL=C  # lengths in bytes, not characters

json_string() {
  local s=$1 code char escaped
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//$'\n'/\\n}
  s=${s//$'\r'/\\r}
  s=${s//$'\t'/\\t}
  # JSON allows no raw control characters in a string (NUL cannot occur in a bash one).
  if [[ $s == *[$'\x01'-$'\x1f']* ]]; then
    for code in {1..31}; do
      printf -v char "\\x$(printf %02x "$code")"
      printf -v escaped '\\u%04x' "$code"
      s=${s//"$char"/"$escaped"}
    done
  fi
  printf '"%s"' "$s"
}

header() {
  local n=$1
  printf "\\x$(printf %02x $((n & 255)))\\x$(printf %02x $(((n >> 8) & 255)))"
  printf "\\x$(printf %02x $(((n >> 16) & 255)))\\x$(printf %02x $(((n >> 24) & 255)))"
}

request="{\"tab_id\": $tab_id, \"article_title\": $(json_string "$title"), \"article_content\": $(json_string "$content")}"

log=${QUANTIVO_RUN_LOG:-}
if [ -z "$log" ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
fi

if ! { header ${#request}; printf '%s' "$request"; } |
  "$host" 2>"$log" |
  {
    length=$(dd bs=1 count=4 2>/dev/null | od -An -tu4 | tr -d ' ')
    [ -n "$length" ] || { echo "no answer from $host" >&2; exit 1; }
    head -c "$length"
    echo
  }; then
  echo "error output of $host:" >&2
  cat "$log" >&2
  exit 1
fi
