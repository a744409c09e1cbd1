#!/usr/bin/env bash
# Runs the benchmarks (build/bench/*_bench, or those named) and prints their
# figures, each a ratio of two benchmarks of one run, with its limit
# (bench/figures.txt). Every program runs pinned to one core, REPETITIONS
# times in each of two orders, the order its benchmarks are declared in and
# a random one, the two taking turns: a slow change of the machine's load
# falls on both orders alike. A figure is taken from the medians of each
# order's runs. The two orders disagree only where the difference is real:
# their medians differ by more than the noise allowed and the figures of
# their runs do not overlap at all (each of one order beyond each of the
# other; with five runs each, chance alone does that less than once in a
# hundred).
# Each run gets a folder of its own: a temporary folder (TMPDIR), which
# must be empty again when the run ends (what is left is named and fails
# the run), and a home (HOME and the XDG folders of configuration, cache,
# data and state) for the caches and settings the run writes, removed with
# it: no run reads what an earlier one, or the user, left there. What
# appeared in /tmp meanwhile is named too (on a busy machine other programs
# may have made it).
#   scripts/bench.sh [program ...]
# BENCH_CORE=N pins to core N (default: the last one), BENCH_REPETITIONS=N
# runs of each order (default 5), BENCH_NOISE=P: the orders' medians may
# differ by P percent (default 10) before their runs are compared.
# The JSON of every run (<program>.<order>.<n>.json) and its console output
# stay in build/bench-results/.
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

echo "bench: ${#programs[@]} programs on core $core, $repetitions runs of each order, load $(cut -d' ' -f1-3 /proc/loadavg)"
left=0
# One run of a program in an order, in folders of its own.
run_once() {
  local p=$1 order=$2 n=$3 run tmp home
  run=$(mktemp -d "${TMPDIR:-/tmp}/kybench.XXXXXX")
  tmp=$run/tmp home=$run/home
  mkdir "$tmp" "$home"
  args=(--benchmark_out="$results/$p.$order.$n.json" --benchmark_out_format=json)
  [ "$order" = random ] && args+=(--benchmark_enable_random_interleaving=true)
  # Headless: the X display benchmark starts its own server.
  if ! (cd "$tmp" && env -u DISPLAY TMPDIR="$tmp" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" \
        KY_MESSAGEBOX_QUIET=1 taskset -c "$core" \
        "$build/bench/$p" "${args[@]}" >"$results/$p.$order.$n.txt" 2>&1); then
    echo "bench: $p ($order order, run $n) failed, see $results/$p.$order.$n.txt" >&2
    left=1
  fi
  # The run's temporary folder is ours alone: anything in it was left by the run.
  if [ -n "$(ls -A "$tmp")" ]; then
    echo "bench: $p ($order order, run $n) left in its temporary folder: $(ls -A "$tmp" | tr '\n' ' ')" >&2
    left=1
  fi
  rm -rf "$run"
}
for p in "${programs[@]}"; do
  rm -f "$results/$p".*.json "$results/$p".*.txt
  before=$(mktemp)
  ls -A /tmp | sort >"$before"
  for ((n = 1; n <= repetitions; n++)); do
    for order in declared random; do run_once "$p" "$order" "$n"; done
  done
  new=$(ls -A /tmp | sort | comm -13 "$before" - | grep -v '^kybench\.' || true)
  [ -n "$new" ] && echo "bench: new in /tmp during $p: $(echo "$new" | tr '\n' ' ')" >&2
  rm -f "$before"
done

echo "bench: load at the end $(cut -d" " -f1-3 /proc/loadavg)"
figures=0
python3 - "$root/bench/figures.txt" "$results" "$noise" "${programs[@]}" <<'EOF' || figures=$?
import glob, json, re, statistics, sys

table, results, noise, programs = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4:]
SUFFIX = re.compile(r"/(iterations:\d+|repeats:\d+|real_time|manual_time|process_time|min_time:[^/]+)$")

def bare(name):
    while True:
        stripped = SUFFIX.sub("", name)
        if stripped == name:
            return name
        name = stripped

def results_of(program, order):
    """Per benchmark, the values of each run of the program in the order
    (its median where it repeats itself): real, cpu and counters, in
    seconds; runs numbered from 1."""
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    out = {}
    for path in glob.glob(f"{results}/{program}.{order}.*.json"):
        n = int(path.rsplit(".", 2)[1])
        try:
            runs = json.load(open(path))["benchmarks"]
        except (OSError, ValueError, KeyError):
            continue
        singles, medians = {}, {}
        for r in runs:
            if r.get("error_occurred"):
                continue
            name = bare(r.get("run_name", r["name"]))
            unit = scale[r.get("time_unit", "ns")]
            values = {"real": r["real_time"] * unit, "cpu": r["cpu_time"] * unit}
            values.update({k: v for k, v in r.items() if isinstance(v, (int, float)) and k not in values})
            if r.get("run_type") == "aggregate":
                if r.get("aggregate_name") == "median":
                    medians[name] = values
            else:
                singles.setdefault(name, values)
        for name, values in {**singles, **medians}.items():
            out.setdefault(name, {})[n] = values
    return out

def ratio(a, b):
    return a / b if a and b else None

def figure(runs, measured, baseline, measure):
    """The figure of the medians of the runs, and the figure of each run."""
    a = {n: v.get(measure) for n, v in runs.get(measured, {}).items() if v.get(measure)}
    b = {n: v.get(measure) for n, v in runs.get(baseline, {}).items() if v.get(measure)}
    if not a or not b:
        return None, []
    return ratio(statistics.median(a.values()), statistics.median(b.values())), [a[n] / b[n] for n in sorted(a.keys() & b.keys())]

def orders_differ(declared, shuffled, each_declared, each_shuffled):
    """A real order effect: the medians differ beyond the noise allowed and
    every run of one order lies beyond every one of the other."""
    if abs(declared - shuffled) / ((declared + shuffled) / 2) * 100 <= noise:
        return False
    if not each_declared or not each_shuffled:
        return True
    return min(each_declared) > max(each_shuffled) or min(each_shuffled) > max(each_declared)

failed = False
print(f"\n{'figure':<78} {'declared':>9} {'random':>9}  limit   verdict")
for line in open(table):
    if not line.strip() or line.startswith("#"):
        continue
    program, measured, baseline, measure, limit, what = [f.strip() for f in line.split("|")]
    if program not in programs:
        continue
    declared, each_declared = figure(results_of(program, "declared"), measured, baseline, measure)
    shuffled, each_shuffled = figure(results_of(program, "random"), measured, baseline, measure)
    label = f"{program}: {measured} / {baseline}"
    shown = lambda v: f"{v:9.3f}" if v is not None else f"{'-':>9}"
    verdict = []
    if declared is None or shuffled is None:
        verdict.append("NO FIGURE")
    else:
        if orders_differ(declared, shuffled, each_declared, each_shuffled):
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
