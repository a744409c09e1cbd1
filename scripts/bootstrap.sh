#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is
# missing; packages named as arguments are added (scripts/fuzz.sh: clang).
# Fails, naming them, when any package is still missing afterwards, so that
# the build and CI stop instead of testing on a machine set up by half.
# ccache is not among them: the build uses it when installed, but on a fresh
# machine its empty cache only slows every compile (by about 15%).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-mingw-w64-x86-64 cpp
  # readelf and nm: the native control library's link check reads its dynamic section.
  binutils
  libcairo2-dev libfontconfig1-dev libpng-dev fonts-dejavu-core fonts-noto-cjk
  # More font families than a minimal machine has, some without a regular
  # face (URW's Z003): the tests must hold for any font set.
  fonts-urw-base35
  unixodbc unixodbc-dev odbcinst libsqliteodbc sqlite3 libsqlite3-dev postgresql odbc-postgresql
  libdfp-dev libicu-dev duktape-dev libffi-dev
  libgraphicsmagick1-dev
  poppler-utils libreoffice-writer-nogui
  libxcb1-dev libxcb-shm0-dev libxcb-xkb-dev libxcb-xtest0-dev libxkbcommon-dev libxkbcommon-x11-dev
  libx11-data xvfb x11-xkb-utils x11-utils openbox twm
  libasound2-dev
  libchm-dev
  python3 tzdata
)

packages+=("$@")
# The packages of the list not installed.
missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_packages)
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # A failed step is reported by the check below, with the packages missing.
  $sudo apt-get update -qq || echo "bootstrap: apt-get update failed" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    echo "bootstrap: apt-get install failed" >&2
  mapfile -t missing < <(missing_packages)
  if ((${#missing[@]})); then
    echo "bootstrap: could not install ${missing[*]}" >&2
    exit 1
  fi
fi
