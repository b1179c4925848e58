#!/usr/bin/env bash
# End-to-end test in a real browser:
#   tests/e2e/run_chromium.sh HOST
# Installs Debian's chromium when it is missing, registers HOST (the built `quantivo`) in a
# fresh profile, and runs our test extension headless. The extension sends two articles over
# one connectNative port and two through sendNativeMessage, compares every answer with what
# HOST answers on a plain pipe, and reports back through a second native host. The articles
# with a statement of change must give its record, and an article with thousands of them an
# answer just within the browser's 1 MiB limit for a message.
# Exit status 0 on success, 1 on failure; 0 with a "SKIPPED: ..." line when the browser cannot
# be installed or started, or the host cannot start (no German model yet). Under CI (the CI
# variable set) an installed browser that ends before the extension reported fails the run.
set -uo pipefail
export LC_ALL=C # lengths in bytes

[ $# -eq 1 ] || {
  echo "usage: $0 HOST" >&2
  exit 2
}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
host=$(realpath -- "$1")
install_seconds=${E2E_INSTALL_SECONDS:-150}
wait_seconds=${E2E_WAIT_SECONDS:-240}

work=$(mktemp -d)
browser_pid=""
cleanup() {
  if [ -n "$browser_pid" ]; then
    kill -TERM -- "-$browser_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$browser_pid" 2>/dev/null || break && sleep 0.1; done
    kill -KILL -- "-$browser_pid" 2>/dev/null
  fi
  if [ -n "${E2E_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

skip() {
  echo "SKIPPED: $*"
  exit 0
}
fail() {
  echo "FAILED: $*"
  exit 1
}
show_log() {
  echo "--- last lines of $1:"
  tail -n "${2:-30}" "$1"
  echo
}

# --- the browser -----------------------------------------------------------------------
# CHROMIUM names another browser binary (the tests use it to stand in one that cannot start).
find_browser() { if [ -n "${CHROMIUM:-}" ]; then echo "$CHROMIUM"; else command -v chromium; fi; }
if ! browser=$(find_browser); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || skip "chromium is not installed and this user cannot install it"
    sudo=(sudo -n)
  fi
  echo "installing chromium (at most $install_seconds s)"
  deadline=$((SECONDS + install_seconds))
  apt_get() { # the time left of the install budget bounds every step
    local left=$((deadline - SECONDS))
    [ "$left" -gt 0 ] && timeout "$left" ${sudo[@]+"${sudo[@]}"} env DEBIAN_FRONTEND=noninteractive \
      apt-get -q -o DPkg::Lock::Timeout=30 "$@" >>"$work/apt.log" 2>&1
  }
  # Stale package lists make the download fail; one update and a second try mend that.
  apt_get install -y chromium || { apt_get update && apt_get install -y chromium; }
  browser=$(find_browser) || {
    show_log "$work/apt.log" 10
    skip "chromium could not be installed"
  }
fi

# --- the articles and the host's own answers to them -----------------------------------------
json_string() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  printf '"%s"' "$s"
}
request() { # tab_id (JSON), title or "", content
  local title=""
  [ -n "$2" ] && title=", \"article_title\": $(json_string "$2")"
  printf '{"tab_id": %s%s, "article_content": %s}' "$1" "$title" "$(json_string "$3")"
}
frame() { # a 4-byte little-endian length, then the text
  local hex
  hex=$(printf '%08x' "${#1}")
  printf '%b%s' "\\x${hex:6:2}\\x${hex:4:2}\\x${hex:2:2}\\x${hex:0:2}" "$1"
}

# The first holds a statement of change, the second none, the third (its tab id a string)
# another one; the second also has no title. The fourth has so many that its records would
# take more than the 1 MiB a browser accepts in one message.
large_sentences=${E2E_LARGE_SENTENCES:-2500} # fewer only where the browser is not the point
large=""
for ((i = 1; i <= large_sentences; i++)); do
  large+="<p>Der Umsatz der Filiale $i stieg im Vorjahr um $((i % 40 + 1)) Prozent auf $((i % 90 + 10)) Millionen Euro.</p>"
done
requests=(
  "$(request 101 "Stadtwerke legen Bilanz vor" "<p>Die Stadtwerke Neustadt haben ihren Umsatz im vergangenen Jahr um 12 Prozent auf 48 Millionen Euro gesteigert.</p><p>Der Vorstand zeigte sich zufrieden.</p>")"
  "$(request 102 "" "<p>Am Samstag öffnet der neue Bahnhof.</p>")"
  "$(request '"tab-3"' "Mieten" "<h2>Wohnen</h2><p>Die Mieten in der Innenstadt sind binnen eines Jahres um 4,5 Prozent gestiegen.</p>")"
  "$(request 104 "Filialen" "$large")"
)

{ for r in "${requests[@]}"; do frame "$r"; done; } |
  timeout 180 "$host" >"$work/direct.bin" 2>"$work/host.log"
host_status=$?
answers=()
offset=0
size=$(stat -c %s "$work/direct.bin")
while [ "$offset" -lt "$size" ]; do
  length=$(od -An -tu4 -j "$offset" -N 4 "$work/direct.bin" | tr -d ' ')
  answers+=("$(tail -c +$((offset + 5)) "$work/direct.bin" | head -c "$length")")
  offset=$((offset + 4 + length))
done
if [ "$host_status" -ne 0 ] || [ ${#answers[@]} -ne ${#requests[@]} ]; then
  if grep -q "cannot start" "$work/host.log"; then
    skip "the host cannot start: $(grep -m1 "cannot start" "$work/host.log")"
  fi
  show_log "$work/host.log"
  fail "the host gave ${#answers[@]} of ${#requests[@]} answers on a pipe (status $host_status)"
fi

# --- the extension and the two hosts in a fresh profile --------------------------------------
cp -r "$here/extension" "$work/extension"
{
  printf '{"port": [{"request": %s, "answer": %s}, {"request": %s, "answer": %s}],\n' \
    "${requests[0]}" "${answers[0]}" "${requests[1]}" "${answers[1]}"
  printf ' "once": {"request": %s, "answer": %s},\n' "${requests[2]}" "${answers[2]}"
  printf ' "large": {"request": %s, "answer": %s}}\n' "${requests[3]}" "${answers[3]}"
} >"$work/extension/cases.json"
# Chromium names an unpacked extension after its absolute path: the first 32 hex digits of
# its SHA-256, each mapped from 0-f to a-p.
extension_id=$(printf '%s' "$work/extension" | sha256sum | cut -c1-32 | tr 0-9a-f a-p)
mkdir "$work/report"
cp "$here/report_host.sh" "$work/report/report_host.sh"
profile="$work/profile"
"$root/tools/install_host.sh" --user-data-dir "$profile" --chrome-id "$extension_id" \
  --host "$host" >/dev/null || fail "install_host.sh could not register the host"
"$root/tools/install_host.sh" --user-data-dir "$profile" --chrome-id "$extension_id" \
  --name org.quantivo.e2e_report --host "$work/report/report_host.sh" >/dev/null ||
  fail "install_host.sh could not register the report host"

# --- the run ----------------------------------------------------------------------------
# This machine has no network: everything that would reach out is switched off. setsid gives
# the browser a process group of its own, so that cleanup ends it with all its children.
setsid "$browser" --headless=new --no-sandbox --user-data-dir="$profile" \
  --load-extension="$work/extension" --disable-background-networking \
  --disable-component-update --disable-sync --no-first-run --enable-logging=stderr \
  about:blank >"$work/chromium.log" 2>&1 &
browser_pid=$!
report="$work/report/report.json"
for ((waited = 0; waited < wait_seconds * 10; waited++)); do
  [ -e "$report" ] && break
  if ! kill -0 "$browser_pid" 2>/dev/null; then
    show_log "$work/chromium.log"
    case "${CI:-}" in
      "" | false | 0) skip "chromium ended before the extension reported" ;;
      *) fail "chromium ended before the extension reported (under CI an installed browser must start)" ;;
    esac
  fi
  sleep 0.1
done
if [ ! -e "$report" ]; then
  show_log "$work/chromium.log"
  fail "no report from the extension within $wait_seconds s"
fi

report_lines=$(grep -o '"lines":\[[^]]*\]' "$report" | grep -o '"[^"]*"' | sed '1d; s/^"//; s/"$//')
echo "$report_lines"
# The records the articles hold, by their percent phrase. The extension has checked that the
# browser delivered these very answers.
answers_wrong=false
expect_record() { # article number, percent phrase
  if grep -qF "\"percent\": \"$2\"" <<<"${answers[$1 - 1]}"; then
    echo "ok: article $1 gave the record of \"$2\""
  else
    echo "FAIL: article $1 gave no record of \"$2\""
    answers_wrong=true
  fi
}
expect_record 1 "12 Prozent"
expect_record 3 "4,5 Prozent"
# The large answer must come close to the limit without passing it: the host has left out
# sentence groups rather than lose the whole answer, and says so.
large_bytes=${#answers[3]}
large_records=$(grep -o '"sentence": ' <<<"${answers[3]}" | wc -l)
if [ "$large_bytes" -le 1048576 ] && [ "$large_bytes" -gt 1000000 ] &&
  [ "$large_records" -lt "$large_sentences" ] &&
  grep -q '"truncated": true, "records_left_out": [1-9]' <<<"${answers[3]}"; then
  echo "ok: article 4 answered in $large_bytes bytes with $large_records of its records"
else
  echo "FAIL: article 4 answered in $large_bytes bytes with $large_records records"
  answers_wrong=true
fi
if ! grep -q '"passed":true' "$report"; then
  echo "--- report: $(cat "$report")"
  show_log "$work/chromium.log" 15
  fail "the extension's checks failed"
fi
$answers_wrong && fail "the host's answers lack records or pass the size limit"
echo "PASSED: connectNative and sendNativeMessage in Chromium $("$browser" --version 2>/dev/null | grep -o '[0-9][0-9.]*' | head -1)"
