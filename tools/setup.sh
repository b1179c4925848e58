#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (nothing when they are all
# there), then checks the Node.js of the extension's tools, which Debian 12 has too old: it
# fails saying what to install. Run as root (or with sudo available) on Debian 12.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libxml2-dev libpcre2-dev libutf8proc-dev nlohmann-json3-dev libcli11-dev
  liblzma-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  python3
  python3-dev pybind11-dev python3-pytest python3-dask python3-distributed python3-pandas
  file  # the Debian package's dependencies: CPack finds the programs with it
  help2man lintian  # the packages' manual pages, and their check
  python3-setuptools python3-wheel python3-build python3-venv  # pip install . and the wheel
  chromium firefox-esr
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The extension's tools (jsdom, web-ext) need Node.js 20.19 or later within 20, 22.13 or later
# within 22, or 24 and later; Debian 12's own nodejs is 18, so it is not in the list above.
node_problem() {
  local version major minor
  version=$(node --version 2>/dev/null) || { echo "Node.js is not installed"; return; }
  IFS=. read -r major minor _ <<<"${version#v}"
  if ((major > 22 && major != 23)) || ((major == 22 && minor >= 13)) ||
    ((major == 20 && minor >= 19)); then
    command -v npm >/dev/null || echo "Node.js $version has no npm"
    return 0
  fi
  echo "Node.js $version is too old"
}
problem=$(node_problem)
if [ -n "$problem" ]; then
  cat >&2 <<EOF
setup: $problem for the extension's tools (tools/build_extension.sh, tools/test_extension.sh).
  They need Node.js 20.19+, 22.13+ or 24+ with npm. Debian 12's nodejs package is 18, too old:
  install the nodejs package (which brings npm) of NodeSource's Debian repository for
  Node.js 22 (or 20), then run this again. tools/build.sh works without it.
EOF
  exit 1
fi

