#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, ASan, UBSan, the libraries
# under test instrumented too) into build-fuzz/ and runs each for SECONDS
# (default 60), starting from its committed seeds
# (fuzz/<subsystem>/corpus/<target>/)
# and what earlier runs found (build-fuzz/corpus/<target>/, where new inputs
# go). Fails on any crash, leak, timeout, out-of-memory or sanitizer report;
# the inputs are kept in build-fuzz/artifacts/<target>/, every log in
# build-fuzz/logs/.
#   scripts/fuzz.sh [SECONDS] [target ...]
# Targets named are built with what they need only; none names them all.
# FUZZ_JOBS=N runs N targets at once, each on one core (default 1);
# FUZZ_BUILD_JOBS limits the build (default: every core).
# A unit that runs longer than FUZZ_UNIT_SECONDS (default 10), asks for one
# block over FUZZ_MALLOC_MB (default 256) or grows the process past
# FUZZ_RSS_MB (default 2048) is a finding too: an input that makes the code
# slow or greedy fails the run instead of passing it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-1}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: FUZZ_JOBS must be a positive number" >&2; exit 2; }
unit_seconds=${FUZZ_UNIT_SECONDS:-10}
malloc_mb=${FUZZ_MALLOC_MB:-256}
rss_mb=${FUZZ_RSS_MB:-2048}
for limit in "$unit_seconds" "$malloc_mb" "$rss_mb"; do
  [[ $limit =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: the unit limits must be positive numbers" >&2; exit 2; }
done
"$root/scripts/bootstrap.sh" clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKY_BUILD_FUZZ=ON -DKY_BUILD_BENCH=OFF >/dev/null

targets=("$@")
if ((${#targets[@]} == 0)); then
  for src in "$root"/fuzz/*/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
  build_targets=(fuzz_targets)
else
  build_targets=("${targets[@]}")  # the targets named, and what they need only
fi
# Each target's committed seeds lie beside its source.
declare -A seeds_of
for src in "$root"/fuzz/*/*_fuzz.cpp; do
  seeds_of[$(basename "$src" .cpp)]="$(dirname "$src")/corpus/$(basename "$src" .cpp)"
done
for t in "${targets[@]}"; do
  [ -n "${seeds_of[$t]:-}" ] || { echo "fuzz: no target $t under fuzz/" >&2; exit 2; }
done
cmake --build "$build" --target "${build_targets[@]}" -j "${FUZZ_BUILD_JOBS:-$(nproc)}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
logs="$build/logs"
mkdir -p "$logs"
# The same suppressions as the tests: fontconfig keeps its cache for the
# life of the process.
export LSAN_OPTIONS="suppressions=$root/cmake/lsan.supp:print_suppressions=0"
# The sanitizer takes SIGABRT before the run-time's fault guard can: a
# target's failed check is then a crash whose input is kept.
export ASAN_OPTIONS="detect_odr_violation=0:handle_abort=1"
export KY_MESSAGEBOX_QUIET=1

# One target in its own directory (its WIN.INI too); its verdict goes to
# $work/<target>.rc.
run_one() {
  local t=$1 corpus="$build/corpus/$1" seeds="${seeds_of[$1]}" rc=0
  mkdir -p "$corpus" "$work/$t"
  local dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  (cd "$work/$t" && KY_WIN_INI="$work/$t/WIN.INI" "$build/bin/$t" -max_total_time="$seconds" \
     -timeout="$unit_seconds" -malloc_limit_mb="$malloc_mb" -rss_limit_mb="$rss_mb" \
     -print_final_stats=1 -artifact_prefix="$work/$t/" "${dirs[@]}" >"$logs/$t.log" 2>&1) || rc=$?
  # A report that did not end the run still fails it.
  if ((rc == 0)) && grep -qE "ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:" \
       "$logs/$t.log"; then
    rc=1
  fi
  if ((rc != 0)); then
    mkdir -p "$build/artifacts/$t"
    cp "$work/$t"/crash-* "$work/$t"/leak-* "$work/$t"/timeout-* "$work/$t"/oom-* "$build/artifacts/$t/" \
      2>/dev/null || true
  fi
  echo "$rc" >"$work/$t.rc"
}

echo "fuzz: ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzz: $t"
  run_one "$t" &
  running=$((running + 1))
done
wait || true

failed=()
printf '%-26s %12s %8s %8s %7s  %s\n' target executions cov features corpus result
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E "^#[0-9]+.*cov: " "$log" | tail -1 || true)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  units=$(sed -n 's/.*corp: \([0-9]*\).*/\1/p' <<<"$last")
  result=clean
  if [ "$(cat "$work/$t.rc" 2>/dev/null || echo 1)" != 0 ]; then
    failed+=("$t")
    result="FAILED (log $log)"
  fi
  printf '%-26s %12s %8s %8s %7s  %s\n' "$t" "${execs:--}" "${cov:--}" "${ft:--}" "${units:--}" "$result"
done
for t in "${failed[@]}"; do
  echo "--- $t"
  tail -40 "$logs/$t.log"
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]} (inputs kept in $build/artifacts)"
  exit 1
fi
echo "fuzz: all clean"
