#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks what it holds and declares: the
# programs, the model and word lists, the browser manifests pointing at /usr/bin/quantivo
# with the extension's ids, and the shared libraries it needs.
#   debian_package_test.sh BUILD_DIR CHROME_EXTENSION_ID FIREFOX_ADDON_ID [EXTENSION_DIR]
set -euo pipefail
build=$1 chrome_id=$2 firefox_id=$3 extension=${4:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/../support/script_test.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAILED: no single .deb" >&2; exit 1; }
deb=${debs[0]}

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' >"$work/contents"
chromium=/etc/chromium/native-messaging-hosts/org.quantivo.host.json
firefox=/usr/lib/mozilla/native-messaging-hosts/org.quantivo.host.json
expected=(/usr/bin/quantivo "$chromium" "$firefox" /usr/share/doc/quantivo/copyright)
for file in "$root"/models/de/* "$root"/rsc/*; do
  expected+=("/usr/share/quantivo/${file#"$root"/}")
done
for program in quantivo-analyze quantivo-tree quantivo-extract quantivo-train quantivo-eval; do
  [ ! -x "$build/$program" ] || expected+=("/usr/bin/$program")
done
[ ! -f "$build/python/quantivo/__init__.py" ] ||  # the Python module, when it was built
  expected+=(/usr/lib/python3/dist-packages/quantivo/{__init__,distributed}.py)
for browser in chromium firefox; do
  [ ! -f "$extension/$browser/manifest.json" ] ||
    expected+=("/usr/share/quantivo/extension/$browser/manifest.json")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/contents" || fail "$file is not in the package"
done
outside=$(grep -v -e '^/usr\(/\|$\)' -e '^/etc/chromium\(/\|$\)' -e '^/etc$' -e '^/\?$' \
  "$work/contents" || true)
[ -z "$outside" ] || fail "files outside /usr and the manifests' folders: $outside"

# Declared dependencies: the libraries the programs link, found by dpkg-shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libpcre2-8-0 libutf8proc2 libxml2 liblzma5 zlib1g; do
  grep -qE "(^|, )${package//+/\\+}( |,|$)" <<<"$depends" ||
    fail "Depends lacks $package: $depends"
done
dpkg-deb -I "$deb" conffiles | grep -qxF "$chromium" ||
  fail "$chromium is not a configuration file of the package"

dpkg-deb -x "$deb" "$work/root"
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
exit $status
