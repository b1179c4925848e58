#!/usr/bin/env bash
# Installs the packages for real, with dpkg and their maintainer scripts, on a copy-on-write
# view of this very system (overlayfs over /, in the private mount namespace this script must
# be started in, so the machine itself is not touched), and checks what a user meets:
#   - the programs and the Python module work from any folder, the module with the packaged
#     model and byte-compiled;
#   - Debian's Chromium and Firefox ESR, started with a fresh profile, have the extension
#     without any developer step (skipped, saying why, for a browser not installed);
#   - removing python3-quantivo leaves no namespace package behind, and purging every package
#     leaves no file on the system.
#   unshare -m --propagation private installed_system_check.sh SCRATCH CHROME_ID FIREFOX_ID DEB...
set -euo pipefail
scratch=$1 chrome_id=$2 firefox_id=$3
shift 3
status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}

mkdir -p "$scratch"
mount -t tmpfs tmpfs "$scratch"
mkdir "$scratch/upper" "$scratch/work" "$scratch/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" \
  "$scratch/root"
system=$scratch/root
for folder in /proc /sys /dev; do mount --rbind "$folder" "$system$folder"; done
in_system() {
  chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"
}

packages=()
for file in "$@"; do packages+=("$(dpkg-deb -f "$file" Package)"); done
has() { [[ " ${packages[*]} " == *" $1 "* ]]; }
# Not the system's: man-db's index, rebuilt after each installation and removal of manual
# pages (its trigger takes longer than all the rest; `man -w` below finds pages without it).
rm -f "$system/var/lib/man-db/auto-update"
# The .deb files lie below the scratch folder's parent, which the view shows as it was.
in_system dpkg -i "$@" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; fail "dpkg -i failed"; exit 1; }

sentence="Der Umsatz stieg um 5 Prozent auf 3,2 Millionen Euro."
answer=$(in_system sh -c "cd / && quantivo-analyze --json '$sentence'" 2>&1) ||
  fail "quantivo-analyze failed: $answer"
grep -qF '"percent_value": 0.05' <<<"$answer" || fail "quantivo-analyze found no record: $answer"
for program in $(in_system dpkg -L quantivo quantivo-tools | grep '^/usr/bin/'); do
  in_system man -w "$(basename "$program")" >/dev/null 2>&1 || fail "no manual page for $program"
done

site=/usr/lib/python3/dist-packages/quantivo
if has python3-quantivo; then
  [ -n "$(ls "$system$site/__pycache__/"*.pyc 2>/dev/null)" ] ||
    fail "the module was not byte-compiled on installation"
  answer=$(in_system sh -c "cd / && python3 -c '
import importlib.metadata, quantivo
extractor = quantivo.Extractor()
print(quantivo.__file__, extractor.model_dir, quantivo.__version__)
print(extractor.extract(\"$sentence\", format=\"text\")[0][\"percent_value\"])
'" 2>&1) || fail "the module failed: $answer"
  [ "$answer" = "$site/__init__.py $site/models/de $(dpkg-deb -f "$1" Version)
0.05" ] || fail "the installed module: $answer"
  in_system dpkg -r python3-quantivo >>"$scratch/dpkg.log" 2>&1 || fail "dpkg -r failed"
  [ ! -e "$system$site" ] || fail "$site is left after removal: $(find "$system$site")"
  answer=$(in_system sh -c 'cd / && python3 -c "import quantivo"' 2>&1) &&
    fail "import quantivo works after removal"
  grep -q "ModuleNotFoundError: No module named 'quantivo'" <<<"$answer" ||
    fail "import quantivo after removal: $answer"
fi

# Each browser started as a user starts it (Debian's launcher), with a fresh profile, both at
# once.
chromium_profile=/tmp/quantivo-chromium-profile firefox_home=/tmp/quantivo-firefox-home
chromium_extensions() {  # the extension pages Chromium runs, once it answers
  local port
  port=$(head -1 "$system$chromium_profile/DevToolsActivePort" 2>/dev/null) || return 0
  python3 - "$port" <<'PY' 2>/dev/null || true
import json, sys, urllib.request
with urllib.request.urlopen("http://127.0.0.1:%s/json/list" % sys.argv[1], timeout=5) as answer:
    print(" ".join(t["url"] for t in json.load(answer) if t["url"].startswith("chrome-extension:")))
PY
}
firefox_addon() {  # where the add-on was found and whether it runs, once Firefox lists it
  python3 - "$system$firefox_home/profile/extensions.json" "$firefox_id" <<'PY' 2>/dev/null || true
import json, sys
# Written more than once while Firefox starts: the add-on may come in a later write.
for addon in json.load(open(sys.argv[1]))["addons"]:
    if addon["id"] == sys.argv[2]:
        print(addon["location"], "active" if addon["active"] else "inactive",
              "disabled" if addon["userDisabled"] or addon["appDisabled"] else "enabled")
PY
}
if has webext-quantivo; then
  browsers=()
  if [ -x /usr/bin/chromium ]; then
    in_system timeout 90 chromium --headless --no-sandbox --no-first-run \
      --user-data-dir=$chromium_profile --remote-debugging-port=0 about:blank >/dev/null 2>&1 &
    browsers+=($!)
  else
    echo "SKIPPED Chromium: not installed (apt-get install chromium)"
  fi
  if [ -x /usr/bin/firefox-esr ]; then
    mkdir -p "$system$firefox_home/profile"
    in_system env HOME=$firefox_home timeout 90 firefox-esr --headless --no-remote \
      --profile $firefox_home/profile about:blank >/dev/null 2>&1 &
    browsers+=($!)
  else
    echo "SKIPPED Firefox ESR: not installed (apt-get install firefox-esr)"
  fi
  chromium_found="" firefox_found=""
  for _ in $(seq 90); do
    [ -n "$chromium_found" ] || [ ! -x /usr/bin/chromium ] || chromium_found=$(chromium_extensions)
    [ -n "$firefox_found" ] || [ ! -x /usr/bin/firefox-esr ] || firefox_found=$(firefox_addon)
    { [ -n "$chromium_found" ] || [ ! -x /usr/bin/chromium ]; } &&
      { [ -n "$firefox_found" ] || [ ! -x /usr/bin/firefox-esr ]; } && break
    sleep 0.5
  done
  for browser in ${browsers[@]+"${browsers[@]}"}; do
    kill "$browser" 2>/dev/null || true
    wait "$browser" 2>/dev/null || true
  done
  if [ -x /usr/bin/chromium ]; then
    grep -qF "chrome-extension://$chrome_id/background/" <<<"$chromium_found" ||
      fail "Chromium did not start the extension $chrome_id (found: ${chromium_found:-nothing})"
  fi
  if [ -x /usr/bin/firefox-esr ]; then
    [ "$firefox_found" = "app-system-share active enabled" ] ||
      fail "Firefox ESR does not have the add-on $firefox_id active (${firefox_found:-not listed})"
  fi
fi

# Purged, the packages leave nothing: every file the view holds beyond this system's own is
# dpkg's record of the purge, a log, a cache, or a scratch file of the checks above.
in_system dpkg --purge "${packages[@]}" >>"$scratch/dpkg.log" 2>&1 || fail "dpkg --purge failed"
left=$(cd "$scratch/upper" && find . -mindepth 1 \
  \( -path ./var/lib/dpkg -o -path ./var/log -o -path ./var/cache -o -path ./tmp \
  -o -path ./root -o -path ./run -o -path ./var/tmp -o -path ./etc/ld.so.cache -o -path ./var/lib/man-db \) -prune -o \
  -print | sed 's|^\.||' | while read -r path; do
    [ -d "$scratch/upper$path" ] && [ -d "$path" ] || echo "$path"
  done)
[ -z "$left" ] || fail "left on the system after purge: $left"
[ $status -ne 0 ] || echo "installed, used, removed and purged: nothing left"
exit $status
