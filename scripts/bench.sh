#!/usr/bin/env bash
# Runs the benchmarks (build/bench/*_bench, or those named) and prints their
# figures, each a ratio of two benchmarks of one run, with its limit
# (bench/figures.txt). Every program runs twice, pinned to one core: in the
# order its benchmarks are declared and in random interleaving, each with
# REPETITIONS repetitions; a figure is taken from the medians, and the two
# orders must agree within noise. Each run gets a temporary folder of its
# own (TMPDIR), which must be empty again when the run ends; what is left is
# named and fails the run, and what appeared in /tmp meanwhile is named too
# (on a busy machine other programs may have made it).
#   scripts/bench.sh [program ...]
# BENCH_CORE=N pins to core N (default: the last one), BENCH_REPETITIONS=N
# (default 5), BENCH_NOISE=P: the orders may differ by P percent (default 10).
# The JSON of every run and its console output stay in build/bench-results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
core=${BENCH_CORE:-$(($(nproc) - 1))}
repetitions=${BENCH_REPETITIONS:-5}
noise=${BENCH_NOISE:-10}
results="$build/bench-results"
mkdir -p "$results"

programs=("$@")
if ((${#programs[@]} == 0)); then
  for p in "$build"/bench/*_bench; do programs+=("$(basename "$p")"); done
fi
for p in "${programs[@]}"; do
  [ -x "$build/bench/$p" ] || { echo "bench: no program $build/bench/$p (build first)" >&2; exit 2; }
done

echo "bench: ${#programs[@]} programs on core $core, $repetitions repetitions, load $(cut -d' ' -f1-3 /proc/loadavg)"
left=0
for p in "${programs[@]}"; do
  for order in declared random; do
    tmp=$(mktemp -d "${TMPDIR:-/tmp}/kybench.XXXXXX")
    before=$(mktemp)
    ls -A /tmp | sort >"$before"
    args=(--benchmark_repetitions="$repetitions" --benchmark_out="$results/$p.$order.json"
          --benchmark_out_format=json)
    [ "$order" = random ] && args+=(--benchmark_enable_random_interleaving=true)
    # Headless: the X display benchmark starts its own server.
    if ! (cd "$tmp" && env -u DISPLAY TMPDIR="$tmp" KY_MESSAGEBOX_QUIET=1 taskset -c "$core" \
          "$build/bench/$p" "${args[@]}" >"$results/$p.$order.txt" 2>&1); then
      echo "bench: $p ($order order) failed, see $results/$p.$order.txt" >&2
      left=1
    fi
    # The run's folder is ours alone: anything in it was left by the run.
    if [ -n "$(ls -A "$tmp")" ]; then
      echo "bench: $p ($order order) left in its temporary folder: $(ls -A "$tmp" | tr '\n' ' ')" >&2
      left=1
    fi
    new=$(ls -A /tmp | sort | comm -13 "$before" - | grep -v "^$(basename "$tmp")\$" || true)
    [ -n "$new" ] && echo "bench: new in /tmp during $p ($order order): $(echo "$new" | tr '\n' ' ')" >&2
    rm -rf "$tmp" "$before"
  done
done

figures=0
python3 - "$root/bench/figures.txt" "$results" "$noise" "${programs[@]}" <<'EOF' || figures=$?
import json, re, sys

table, results, noise, programs = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
SUFFIX = re.compile(r"/(iterations:\d+|repeats:\d+|real_time|manual_time|process_time|min_time:[^/]+)$")

def bare(name):
    while True:
        stripped = SUFFIX.sub("", name)
        if stripped == name:
            return name
        name = stripped

def medians(path):
    """The median (or the single run) of each benchmark: real, cpu and counters, in seconds."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    try:
        runs = json.load(open(path))["benchmarks"]
    except (OSError, ValueError, KeyError):
        return {}
    out, singles = {}, {}
    for r in runs:
        if r.get("error_occurred"):
            continue
        name = bare(r.get("run_name", r["name"]))
        unit = scale[r.get("time_unit", "ns")]
        values = {"real": r["real_time"] * unit, "cpu": r["cpu_time"] * unit}
        values.update({k: v for k, v in r.items() if isinstance(v, (int, float)) and k not in values})
        if r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median":
                out[name] = values
        else:
            singles.setdefault(name, values)
    for name, values in singles.items():
        out.setdefault(name, values)
    return out

def figure(data, measured, baseline, measure):
    a, b = data.get(measured, {}).get(measure), data.get(baseline, {}).get(measure)
    return a / b if a and b else None

failed = False
print(f"\n{'figure':<78} {'declared':>9} {'random':>9}  limit   verdict")
for line in open(table):
    if not line.strip() or line.startswith("#"):
        continue
    program, measured, baseline, measure, limit, what = [f.strip() for f in line.split("|")]
    if program not in programs:
        continue
    declared = figure(medians(f"{results}/{program}.declared.json"), measured, baseline, measure)
    shuffled = figure(medians(f"{results}/{program}.random.json"), measured, baseline, measure)
    label = f"{program}: {measured} / {baseline}"
    shown = lambda v: f"{v:9.3f}" if v is not None else f"{'-':>9}"
    verdict = []
    if declared is None or shuffled is None:
        verdict.append("NO FIGURE")
    else:
        if abs(declared - shuffled) / ((declared + shuffled) / 2) * 100 > noise:
            verdict.append("ORDERS DIFFER")
        m = re.fullmatch(r"(<=|>=)([0-9.]+)", limit)
        if m:
            bound = float(m.group(2))
            worst = max(declared, shuffled) if m.group(1) == "<=" else min(declared, shuffled)
            verdict.append("ok" if (worst <= bound if m.group(1) == "<=" else worst >= bound) else "OVER LIMIT")
    failed |= any(v.isupper() for v in verdict)
    print(f"{label:<78} {shown(declared)} {shown(shuffled)}  {limit:<6}  {' '.join(verdict) or 'reported'}")
    print(f"    {what} ({measure})")
sys.exit(1 if failed else 0)
EOF
((left == 0 && figures == 0))
