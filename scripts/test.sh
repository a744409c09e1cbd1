#!/usr/bin/env bash
# Builds everything and runs every test (SANITIZE=1: under the sanitizers,
# where the slower programs get twice the time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
timeout=300
[ "${SANITIZE:-0}" = 1 ] && timeout=600
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout "$timeout"
