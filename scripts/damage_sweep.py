#!/usr/bin/env python3
"""Damaged run-time libraries: does the runner always end by itself?

Runs the sample application (Drumlet AAZQF, headless, closed by its input
script) with one run-time library whose code bytes are damaged: for each
library, several copies, each with a few bytes of its code changed at
seeded places, each copy run twice. Every run must end by itself with a box
or the crash text and a non-zero exit code, or run on to its normal end;
a hang, a death by a signal or a silent failure is a fault.

    scripts/damage_sweep.py [--build build] [--copies 4] [--places 3] [--restamp] [--jobs 4]

--restamp stamps each damaged copy again, as a build would stamp it: the
start-up check then lets it through and the damaged code runs, which tests
the crash report itself instead of the check. Run by hand (not in CI): a
hang costs the run's time-out. Exit status 1 when any run failed.
"""

import argparse
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

LIBRARIES = ["libkernel32.so", "libmsvcrt.so", "libgdi32.so", "libuser32.so", "libafx.so",
             "libky721lc.so", "libky721nwi.so", "ADVAPI32.DLL"]
CRASH_TEXTS = ["[message box]", "The program ended", "is damaged"]
TIMEOUT = 60


def text_section(path):
    """(offset, size) of the file's .text section."""
    with open(path, "rb") as f:
        data = f.read()
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    def section(i):
        return struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize)
    names = section(shstrndx)
    for i in range(shnum):
        s = section(i)
        start = names[4] + s[0]
        name = data[start:data.index(b"\0", start)]
        if name == b".text":
            return s[4], s[5]
    raise SystemExit(f"{path}: no .text section")


def damaged_copy(source, target, seed, places):
    data = bytearray(open(source, "rb").read())
    offset, size = text_section(source)
    rng = random.Random(seed)
    where = sorted(offset + rng.randrange(size) for _ in range(places))
    for at in where:
        data[at] ^= rng.randrange(1, 256)
    with open(target, "wb") as f:
        f.write(data)
    return where


def prepare(bin_dir, work, library, seed, places, restamp):
    """A runner tree of its own with one damaged library; returns the damaged offsets."""
    tree = os.path.join(work, "bin")
    os.makedirs(tree)
    os.makedirs(os.path.join(work, "home"))
    # The whole bin/ as links (a copied tree finds its libraries beside itself).
    for name in os.listdir(bin_dir):
        source = os.path.join(bin_dir, name)
        if name != library and os.path.isfile(source) and not os.path.islink(source):
            os.link(source, os.path.join(tree, name))
    where = damaged_copy(os.path.join(bin_dir, library), os.path.join(tree, library), seed, places)
    if restamp:
        subprocess.run([os.path.join(bin_dir, "ky_imagestamp"), os.path.join(tree, library)], check=True)
    return where


def run(work):
    tree, home = os.path.join(work, "bin"), os.path.join(work, "home")
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "KY_WIN_INI": os.path.join(home, "WIN.INI"),
           "KY_DISPLAY": "headless", "KY_INPUT_SCRIPT": "close"}
    child = subprocess.Popen([os.path.join(tree, "Drumlet"), "AAZQF"], cwd=home, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        output, _ = child.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        output, _ = child.communicate()
        return "hang", None, output.decode(errors="replace")
    text = output.decode(errors="replace")
    code = child.returncode
    if code < 0:
        return "signal", -code, text
    if code == 0:
        return "ran", 0, text
    reported = any(t in text for t in CRASH_TEXTS)
    return ("reported" if reported else "silent"), code, text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--copies", type=int, default=4, help="damaged copies per library")
    parser.add_argument("--places", type=int, default=3, help="bytes damaged per copy")
    parser.add_argument("--runs", type=int, default=2, help="runs per copy")
    parser.add_argument("--restamp", action="store_true", help="stamp the damaged copy again")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--libraries", nargs="*", default=LIBRARIES)
    args = parser.parse_args()
    bin_dir = os.path.abspath(os.path.join(args.build, "bin"))
    scratch = tempfile.mkdtemp(prefix="damage_sweep_", dir=os.path.abspath(args.build))
    try:
        jobs = []
        for library in args.libraries:
            for copy in range(args.copies):
                for attempt in range(args.runs):
                    work = os.path.join(scratch, f"{library}-{copy}-{attempt}")
                    where = prepare(bin_dir, work, library, f"{library}-{copy}", args.places, args.restamp)
                    jobs.append((library, copy, attempt, where, work))
        with ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda job: run(job[4]), jobs))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    counts = {}
    failed = 0
    for (library, copy, attempt, where, _), (kind, code, text) in zip(jobs, results):
        counts[kind] = counts.get(kind, 0) + 1
        bad = kind in ("hang", "signal", "silent")
        failed += bad
        last = text.strip().splitlines()[-1][:100] if text.strip() else "(nothing on stderr)"
        print(f"{'FAIL' if bad else 'ok  '} {library:16} copy {copy} run {attempt} "
              f"at {','.join(hex(w) for w in where)}: {kind} {'' if code is None else code}  {last}")
    print("summary:", ", ".join(f"{k} {v}" for k, v in sorted(counts.items())), f"of {len(jobs)} runs")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
