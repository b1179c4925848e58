#!/usr/bin/env bash
# Registers the host `quantivo` with Chromium, Google Chrome and Firefox by writing their
# native-messaging manifests, or removes them again (--uninstall). See usage below.
set -euo pipefail
export LC_ALL=C  # the patterns below mean ASCII ranges

root=$(cd "$(dirname "$0")/.." && pwd)
description="quantivo: statements of relative change in German articles"

usage() {
  cat <<EOF
usage: $0 [options]
  --chrome-id ID        extension allowed to call the host in Chromium and Chrome (repeatable)
  --firefox-id ID       add-on allowed to call the host in Firefox (repeatable)
                        without either: the reader extension's own ids
                        ($reader_chrome_id and $reader_firefox_id)
  --browser NAME        chromium, chrome or firefox (repeatable); default: every browser
                        whose ids were given (on --uninstall: all three)
  --host PATH           the host executable (default: $root/build/quantivo)
  --name NAME           host name the extension connects to (default: org.quantivo.host)
  --system              system-wide folders instead of the user's (as root); refuses a host
                        that is not root's or that group or others may change, or that lies
                        in a folder (up to /) that is not root's or that they may change
  --user-data-dir DIR   only the Chromium or Chrome profile started with --user-data-dir=DIR:
                        its manifest goes to DIR/NativeMessagingHosts
  --uninstall           remove the manifests that the same options would write
A user's own registration warns where --system refuses (the user's own files are fine there).
Environment: DESTDIR prefixes the system-wide folders (for staging a package; no root needed);
  a --host PATH found below DESTDIR is written as PATH, the place it is installed to.
EOF
}

die() {
  echo "install_host: $*" >&2
  exit 2
}

name=org.quantivo.host
host="$root/build/quantivo"
# The ids of the reader extension in extension/: Chromium derives its id from the key in the
# extension's manifest, Firefox reads the add-on id from it.
reader_chrome_id=dehchgphekgfcchkefojcabkblhnoipc
reader_firefox_id=reader@quantivo.org
chrome_ids=()
firefox_ids=()
browsers=()
system=false
user_data_dir=""
uninstall=false

while [ $# -gt 0 ]; do
  case $1 in
    --chrome-id | --firefox-id | --browser | --host | --name | --user-data-dir)
      [ $# -ge 2 ] || die "$1 needs a value"
      case $1 in
        --chrome-id) chrome_ids+=("$2") ;;
        --firefox-id) firefox_ids+=("$2") ;;
        --browser) browsers+=("$2") ;;
        --host) host=$2 ;;
        --name) name=$2 ;;
        --user-data-dir) user_data_dir=$2 ;;
      esac
      shift 2
      ;;
    --system) system=true && shift ;;
    --uninstall) uninstall=true && shift ;;
    -h | --help) usage && exit 0 ;;
    *) usage >&2 && die "unknown argument '$1'" ;;
  esac
done

# Everything checked here ends up in file names and JSON strings, so anything outside these
# forms is refused rather than escaped.
# Chrome: lower-case letters, digits, "_" and "." with no leading, trailing or double dot;
# Firefox allows the same.
[[ $name =~ ^[a-z0-9_]+(\.[a-z0-9_]+)*$ ]] ||
  die "invalid host name '$name': use lower-case letters, digits, '_' and single inner dots"
if [ ${#chrome_ids[@]} -eq 0 ] && [ ${#firefox_ids[@]} -eq 0 ]; then
  chrome_ids=("$reader_chrome_id")
  # A Chromium profile (--user-data-dir) has no use for the Firefox id.
  [ -n "$user_data_dir" ] || firefox_ids=("$reader_firefox_id")
fi
for id in ${chrome_ids[@]+"${chrome_ids[@]}"}; do
  [[ $id =~ ^[a-p]{32}$ ]] || die "invalid Chrome extension id '$id': 32 letters a to p"
done
for id in ${firefox_ids[@]+"${firefox_ids[@]}"}; do
  [[ $id =~ ^\{[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}\}$ ||
    $id =~ ^[A-Za-z0-9._-]*@[A-Za-z0-9._-]+$ ]] ||
    die "invalid Firefox add-on id '$id': a {GUID} or an e-mail-like name@domain"
done
for browser in ${browsers[@]+"${browsers[@]}"}; do
  case $browser in chromium | chrome | firefox) ;; *) die "unknown browser '$browser'" ;; esac
done
if $system; then
  [ -z "$user_data_dir" ] || die "--system and --user-data-dir exclude each other"
  [ -n "${DESTDIR:-}" ] || [ "$(id -u)" -eq 0 ] || die "--system needs root"
fi

# A custom profile belongs to one Chrome-family browser: one manifest serves it, and nothing
# outside that profile is touched.
if [ -n "$user_data_dir" ]; then
  [ ${#firefox_ids[@]} -eq 0 ] || die "--user-data-dir is for Chromium or Chrome, not Firefox"
  for browser in ${browsers[@]+"${browsers[@]}"}; do
    [ "$browser" != firefox ] || die "--user-data-dir is for Chromium or Chrome, not Firefox"
  done
  browsers=(chromium)
elif [ ${#browsers[@]} -eq 0 ]; then
  if $uninstall; then
    browsers=(chromium chrome firefox)
  else
    if [ ${#chrome_ids[@]} -gt 0 ]; then browsers+=(chromium chrome); fi
    if [ ${#firefox_ids[@]} -gt 0 ]; then browsers+=(firefox); fi
  fi
fi

json_string() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  printf '"%s"' "$s"
}

folder_of() {
  local config=${XDG_CONFIG_HOME:-$HOME/.config}
  case $1 in
    chromium)
      if [ -n "$user_data_dir" ]; then
        echo "$user_data_dir/NativeMessagingHosts"
      elif $system; then
        echo "${DESTDIR:-}/etc/chromium/native-messaging-hosts"
      else
        echo "$config/chromium/NativeMessagingHosts"
      fi
      ;;
    chrome)
      if $system; then
        echo "${DESTDIR:-}/etc/opt/chrome/native-messaging-hosts"
      else
        echo "$config/google-chrome/NativeMessagingHosts"
      fi
      ;;
    firefox)
      if $system; then
        echo "${DESTDIR:-}/usr/lib/mozilla/native-messaging-hosts"
      else
        echo "$HOME/.mozilla/native-messaging-hosts"
      fi
      ;;
  esac
}

manifest() {
  local browser=$1 field ids
  if [ "$browser" = firefox ]; then
    field=allowed_extensions
    ids=("${firefox_ids[@]}")
  else
    field=allowed_origins
    ids=()
    for id in "${chrome_ids[@]}"; do ids+=("chrome-extension://$id/"); done
  fi
  printf '{\n  "name": %s,\n  "description": %s,\n  "path": %s,\n  "type": "stdio",\n' \
    "$(json_string "$name")" "$(json_string "$description")" "$(json_string "$host")"
  printf '  "%s": [' "$field"
  local separator=""
  for id in "${ids[@]}"; do
    printf '%s\n    %s' "$separator" "$(json_string "$id")"
    separator=","
  done
  printf '\n  ]\n}\n'
}

# A manifest of the same name written by another program is left alone.
is_ours() {
  grep -qF "\"description\": $(json_string "$description")," "$1"
}

status=0
if $uninstall; then
  for browser in "${browsers[@]}"; do
    file="$(folder_of "$browser")/$name.json"
    [ -e "$file" ] || continue
    if is_ours "$file"; then
      rm -f -- "$file" && echo "removed $file"
    else
      echo "install_host: $file was not written by this command; left alone" >&2
      status=1
    fi
  done
  exit $status
fi

[ -n "$user_data_dir" ] && user_data_dir=$(realpath -m -- "$user_data_dir")
# Staging a package: a host below DESTDIR keeps the absolute path it will have once installed.
if $system && [ -n "${DESTDIR:-}" ] && [[ $host == /* ]] && [ -f "$DESTDIR$host" ]; then
  [ -x "$DESTDIR$host" ] || die "no executable host at '$DESTDIR$host'"
else
  if [ ! -f "$host" ] || [ ! -x "$host" ]; then die "no executable host at '$host'"; fi
  host=$(realpath -- "$host")
fi
[[ $host != *[[:cntrl:]]* ]] || die "the host's path holds control characters"

# Why the host could be replaced by someone other than root (and, for a user's own
# registration, other than that user), or nothing: the browser runs whatever file the manifest
# names, so whoever may change the file, or rename anything in a folder above it, decides what
# runs. Checked on the host and every folder up to /.
unsafe_because() {
  local path=$1 owners=" 0 $2 " uid mode
  while :; do
    read -r uid mode < <(stat -c '%u %a' -- "$path") || { echo "$path cannot be read"; return; }
    if [[ $owners != *" $uid "* ]]; then
      echo "$path belongs to $(stat -c %U -- "$path") (uid $uid), not to root"
      return
    fi
    if (((8#$mode & 8#022) != 0)); then
      echo "$path is writable by its group or by others (mode $mode)"
      return
    fi
    [ "$path" != / ] || return 0
    path=$(dirname -- "$path")
  done
}
# A host staged below DESTDIR becomes root's on installation; any other one is checked as is.
if ! { $system && [ -n "${DESTDIR:-}" ] && [ -f "$DESTDIR$host" ]; }; then
  if $system; then
    reason=$(unsafe_because "$host" "")
    [ -z "$reason" ] || die "refusing to register $host for every user: $reason, so another \
user could change what every browser starts. Install the host to a folder that only root \
may change (such as /usr/local/bin), owned by root and not writable by group or others."
  else
    reason=$(unsafe_because "$host" "$(id -u)")
    [ -z "$reason" ] || echo "install_host: warning: $reason, so another user could change \
what your browser starts; keep the host in a folder only you (or root) may change." >&2
  fi
fi
for browser in "${browsers[@]}"; do
  if [ "$browser" = firefox ]; then
    [ ${#firefox_ids[@]} -gt 0 ] || die "firefox needs --firefox-id"
  else
    [ ${#chrome_ids[@]} -gt 0 ] || die "$browser needs --chrome-id"
  fi
done

for browser in "${browsers[@]}"; do
  folder=$(folder_of "$browser")
  file="$folder/$name.json"
  if [ -e "$file" ] && ! is_ours "$file"; then
    echo "install_host: $file was not written by this command; left alone" >&2
    status=1
    continue
  fi
  mkdir -p -- "$folder"
  # Written beside and renamed, so a browser starting now never reads half a manifest.
  manifest "$browser" >"$file.tmp"
  chmod 644 "$file.tmp"
  mv -f -- "$file.tmp" "$file"
  echo "wrote $file"
done
exit $status
