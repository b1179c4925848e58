#!/usr/bin/env bash
# Builds the Debian packages from a build folder and checks what each holds and declares: the
# programs and their manual pages, the model and word lists, the browser manifests pointing at
# /usr/bin/quantivo with the extension's ids, the Python module and its links to the model,
# the extension's links for the browsers, changelog and copyright, the dependencies; then
# lintian (where installed) and, as root, a real installation (installed_system_check.sh).
#   debian_package_test.sh BUILD_DIR CHROME_EXTENSION_ID FIREFOX_ADDON_ID [EXTENSION_DIR]
set -euo pipefail
build=$1 chrome_id=$2 firefox_id=$3 extension=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/../support/script_test.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
declare -A deb
for file in "$work"/packages/*.deb; do
  deb[$(dpkg-deb -f "$file" Package)]=$file
done
built_python=false built_extension=false
[ ! -f "$build/python/quantivo/__init__.py" ] || built_python=true
[ ! -f "$extension/chromium/manifest.json" ] || [ ! -f "$extension/firefox/manifest.json" ] ||
  built_extension=true
wanted=(quantivo quantivo-tools)
! $built_python || wanted+=(python3-quantivo)
! $built_extension || wanted+=(webext-quantivo)
[ ${#deb[@]} -eq ${#wanted[@]} ] || fail "packages ${!deb[*]}, expected ${wanted[*]}"
for package in "${wanted[@]}"; do
  [ -n "${deb[$package]:-}" ] || { fail "no package $package"; exit 1; }
done

# What each package must hold.
chromium=/etc/chromium/native-messaging-hosts/org.quantivo.host.json
firefox=/usr/lib/mozilla/native-messaging-hosts/org.quantivo.host.json
site=/usr/lib/python3/dist-packages/quantivo
firefox_extensions="/usr/share/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}"
declare -A expected
for package in "${wanted[@]}"; do
  expected[$package]="/usr/share/doc/$package/copyright /usr/share/doc/$package/changelog.gz"
done
expected[quantivo]+=" /usr/bin/quantivo /usr/share/man/man1/quantivo.1.gz $chromium $firefox"
for file in "$root"/models/de/* "$root"/rsc/*; do
  expected[quantivo]+=" /usr/share/quantivo/${file#"$root"/}"
done
for program in quantivo-analyze quantivo-tree quantivo-extract quantivo-train quantivo-eval; do
  [ -x "$build/$program" ] || continue
  case $program in quantivo-train | quantivo-eval) package=quantivo-tools ;; *) package=quantivo ;; esac
  expected[$package]+=" /usr/bin/$program /usr/share/man/man1/$program.1.gz"
done
if $built_python; then
  expected[python3-quantivo]+=" $site/__init__.py $site/distributed.py $site/models $site/rsc"
  expected[python3-quantivo]+=" $site/$(basename "$(ls "$build"/python/quantivo/_native*.so)")"
fi
if $built_extension; then
  for browser in chromium firefox; do
    expected[quantivo]+=" /usr/share/quantivo/extension/$browser/manifest.json"
  done
  expected[webext-quantivo]+=" /usr/share/chromium/extensions/quantivo"
  expected[webext-quantivo]+=" $firefox_extensions/$firefox_id"
fi
for package in "${wanted[@]}"; do
  dpkg-deb -c "${deb[$package]}" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' \
    >"$work/$package.contents"
  for file in ${expected[$package]}; do
    grep -qxF "$file" "$work/$package.contents" || fail "$file is not in $package"
  done
  outside=$(grep -v -e '^/usr\(/\|$\)' -e '^/etc/chromium\(/\|$\)' -e '^/etc$' -e '^/\?$' \
    "$work/$package.contents" || true)
  [ -z "$outside" ] || fail "$package: files outside /usr and the manifests' folders: $outside"
  # No compiled Python in a package: it is made on installation and removed before removal.
  ! grep -q -e __pycache__ -e '\.pyc$' "$work/$package.contents" ||
    fail "$package holds compiled Python files"
  dpkg-deb -x "${deb[$package]}" "$work/root"
done
# Each file in one package only.
duplicates=$(cat "$work"/*.contents | grep -v '/$' | sort | uniq -d |
  while read -r path; do [ -d "$work/root$path" ] || echo "$path"; done)
[ -z "$duplicates" ] || fail "files in more than one package: $duplicates"

# Declared relations: the libraries the programs link (found by dpkg-shlibdeps), and the
# packages of the same version that each needs.
version=$(dpkg-deb -f "${deb[quantivo]}" Version)
declares() {  # PACKAGE FIELD RELATION...
  local package=$1 field=$2 value relation entry found entries
  value=$(dpkg-deb -f "${deb[$package]}" "$field")
  IFS=, read -ra entries <<<"$value"
  shift 2
  for relation in "$@"; do  # a name alone matches it with any version
    found=false
    for entry in "${entries[@]}"; do
      entry=${entry# }
      [[ $entry != "$relation" && $entry != "$relation ("* ]] || found=true
    done
    $found || fail "$package: $field lacks '$relation': $value"
  done
}
declares quantivo Depends libc6 libstdc++6 libpcre2-8-0 libutf8proc2 libxml2
# Training reads gzip treebanks and the xz-compressed dictionary.
declares quantivo-tools Depends libc6 libstdc++6 zlib1g liblzma5
for package in "${wanted[@]}"; do
  [ "$package" = quantivo ] || declares "$package" Depends "quantivo (= $version)"
done
if $built_python; then
  python=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  declares python3-quantivo Depends "python3 (>= $python)" libstdc++6 libpcre2-8-0
  dpkg-deb -I "${deb[python3-quantivo]}" postinst | grep -q 'py3compile -p python3-quantivo' ||
    fail "python3-quantivo does not byte-compile on installation"
  dpkg-deb -I "${deb[python3-quantivo]}" prerm | grep -q 'py3clean -p python3-quantivo' ||
    fail "python3-quantivo does not remove its compiled files before removal"
fi
if $built_extension; then
  [ "$(dpkg-deb -f "${deb[webext-quantivo]}" Architecture)" = all ] ||
    fail "webext-quantivo is not Architecture: all"
fi
dpkg-deb -I "${deb[quantivo]}" conffiles | grep -qxF "$chromium" ||
  fail "$chromium is not a configuration file of quantivo"

# The links of python3-quantivo and webext-quantivo lead into quantivo.
for link in "$site/models/de/parser.bin" "$site/rsc/individuals.txt" \
  "/usr/share/chromium/extensions/quantivo/manifest.json" \
  "$firefox_extensions/$firefox_id/manifest.json"; do
  case $link in
    "$site"/*) $built_python || continue ;;
    *) $built_extension || continue ;;
  esac
  [ -f "$work/root$link" ] || fail "$link does not lead to a file of the packages"
done
python3 - "$work/root" "$chromium" "$firefox" "$chrome_id" "$firefox_id" <<'PY' ||
import json, sys
root, chromium, firefox, chrome_id, firefox_id = sys.argv[1:]
problems = []
for path, field, ids in ((chromium, "allowed_origins", ["chrome-extension://%s/" % chrome_id]),
                         (firefox, "allowed_extensions", [firefox_id])):
    manifest = json.load(open(root + path))
    wanted = {"name": "org.quantivo.host", "path": "/usr/bin/quantivo", "type": "stdio",
              field: ids}
    problems += ["%s: %s is %r, not %r" % (path, key, manifest.get(key), value)
                 for key, value in wanted.items() if manifest.get(key) != value]
sys.exit("\n".join(problems) or None)
PY
  fail "the browser manifests are wrong"
[ -x "$work/root/usr/bin/quantivo" ] || fail "/usr/bin/quantivo is not executable"
zcat "$work/root/usr/share/man/man1/quantivo-extract.1.gz" 2>/dev/null | grep -q '^\.TH' ||
  fail "quantivo-extract.1.gz is no manual page"
zcat "$work/root/usr/share/doc/quantivo/changelog.gz" | head -1 | grep -qF "quantivo ($version)" ||
  fail "the changelog's first entry is not for version $version"

# lintian, all packages in one run (its start takes most of its time), beside the installation
# below: an error fails, warnings are shown.
debs=()
for package in "${wanted[@]}"; do debs+=("${deb[$package]}"); done
lintian_run=""
if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "${debs[@]}" >"$work/lintian.txt" 2>&1 &
  lintian_run=$!
else
  echo "lintian is not installed: the packages were not checked by it (apt-get install lintian)"
fi

# Install, use, remove and purge them on a copy-on-write view of this system.
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the packages were not installed (installed_system_check.sh needs root)"
elif ! unshare -m --propagation private true 2>/dev/null; then
  echo "no mount namespace here: the packages were not installed"
else
  unshare -m --propagation private "$here/installed_system_check.sh" "$work/system" \
    "$chrome_id" "$firefox_id" "${debs[@]}" || fail "the installed packages failed"
fi

if [ -n "$lintian_run" ]; then
  lintian_status=0
  wait "$lintian_run" || lintian_status=$?  # 1: errors; 2: lintian itself failed
  grep -v '^running with root privileges' "$work/lintian.txt" || true
  [ $lintian_status -eq 0 ] || fail "lintian finds errors in the packages (status $lintian_status)"
fi
exit $status
