#!/usr/bin/env python3
"""Runs scripts/check_readme.py over a small tree with the README of
readme_claims/: as it is, the check must pass; with each planted fault (a
file or folder gone or moved, a count that changed, a variable left only in
a comment ...), it must fail and name the fault. Exits 1, saying which case
went wrong, when either does not hold.
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CHECKER = HERE.parent / "check_readme.py"

# The tree the README describes, each file with its text.
TREE = {
    "platform/include/internal/user/idlescript.h": "",
    "platform/user/window.cpp": 'const char* alpha = std::getenv("KY_ALPHA");\n',
    "platform/user/x11/display.cpp": "",
    "platform/user/messages/idlescript.cpp": '// The idle script.\nconst char* beta = std::getenv("KY_BETA");\n',
    "platform/ole/comwire.h": "",
    "platform/ole/comwire.cpp": "",
    "platform/gdi/draw.cpp": "",
    "src/runner/lister.cpp": 'const char* home = std::getenv("XDG_CONFIG_HOME");\n',
    "bench/figures.txt": "",
    "bench/common/scratch.h": "",
    "bench/kernel/file_bench.cpp": "",
    "bench/user/window_bench.cpp": "",
    "bench/user/paint_bench.cpp": "",
    "fuzz/kernel/path_fuzz.cpp": "",
    "fuzz/kernel/corpus/path_fuzz/seed": "",
    "fuzz/ole/record_fuzz.cpp": "",
    "scripts/test.sh": "#!/bin/sh\nctest\n",
    "CMakeLists.txt": "set(KY_UNITY_BATCH 12)\n",
    "build/CMakeCache.txt": "",
    "build/CTestTestfile.cmake": "".join(
        f'add_test([=[{name}]=] "BUILD/bin/{program}")\n'
        for name, program in (("a", "one_test"), ("b", "one_test"), ("c", "two_test"), ("d", "three_test"))),
}


def remove(path):
    return lambda root: shutil.rmtree(root / path) if (root / path).is_dir() else (root / path).unlink()


def add(path, text=""):
    def act(root):
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text(text)
    return act


def edit(path, old, new):
    def act(root):
        text = (root / path).read_text()
        assert old in text, f"{path} lacks {old!r}"
        (root / path).write_text(text.replace(old, new))
    return act


def both(*acts):
    return lambda root: [act(root) for act in acts]


def move(path, to):
    return lambda root: (root / path).rename(root / to)


# (the fault, how it is planted, what the check's report must say)
FAULTS = [
    ("a path named in full is gone", remove("platform/user/messages"), "`platform/user/messages/`"),
    ("a layout entry's folder is gone", remove("platform/ole"), "`platform/ole/`"),
    ("a file named alone is gone", remove("src/runner/lister.cpp"), "`lister.cpp`"),
    ("a layout entry's file is gone", remove("platform/user/messages/idlescript.cpp"), "`idlescript.cpp`"),
    ("a layout entry's file lies elsewhere", move("platform/user/messages/idlescript.cpp", "platform/gdi/idlescript.cpp"),
     "`idlescript.cpp`, which is neither"),
    ("a folder named beside an entry's is gone", remove("platform/gdi"), "`gdi/`"),
    ("the files of a pattern are gone", both(remove("platform/ole/comwire.h"), remove("platform/ole/comwire.cpp")),
     "`comwire.*`"),
    ("a folder named inside a layout line is gone", remove("platform/user/x11"), "`x11/`"),
    ("a folder of a layout root is not named", add("platform/shell/shell.cpp"), "`shell/`"),
    ("a folder of a one-folder-per entry is not named", add("bench/gdi/draw_bench.cpp"), "`gdi/`"),
    ("a count of fuzz targets", add("fuzz/ole/stream_fuzz.cpp"), "2 fuzz targets; there are 3"),
    ("a count of benchmark programs in words", remove("bench/user/paint_bench.cpp"),
     "three benchmark programs; there are 2"),
    ("a count of tests", edit("build/CTestTestfile.cmake", "[=[d]=]", "[=[d]=] \"x\")\nadd_test([=[e]=]"),
     "4 tests; there are 5"),
    ("a count of test programs", edit("build/CTestTestfile.cmake", "bin/three_test", "bin/two_test"),
     "3 test programs; there are 2"),
    ("a variable read only in a comment", edit("platform/user/window.cpp", 'const char* alpha = std::getenv("KY_ALPHA");',
                                               "// KY_ALPHA was read here"), "KY_ALPHA, which nothing reads"),
    ("a switch of the table read only by a script",
     both(edit("platform/user/messages/idlescript.cpp", '"KY_BETA"', '"KY_BET"'), add("scripts/run.sh", 'echo "$KY_BETA"\n')),
     "table of switches has KY_BETA"),
    ("a variable the code reads is not in the table", add("platform/gdi/fonts.cpp", 'getenv("KY_GAMMA");\n'),
     "reads KY_GAMMA"),
    ("a build variable named is read nowhere", edit("CMakeLists.txt", "KY_UNITY_BATCH", "KY_BATCH"),
     "KY_UNITY_BATCH, which nothing reads"),
]


def build(root):
    for path, text in TREE.items():
        add(path, text.replace("BUILD", str(root / "build")))(root)
    shutil.copy(HERE / "readme_claims" / "README.md", root / "README.md")


def check(root):
    run = subprocess.run([sys.executable, str(CHECKER), str(root), "--build", str(root / "build")],
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main():
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        clean = pathlib.Path(scratch) / "clean"
        build(clean)
        status, output = check(clean)
        if status != 0 or output:
            faults.append(f"the clean tree fails (exit status {status}):\n{output}")
        for n, (what, plant, said) in enumerate(FAULTS):
            root = pathlib.Path(scratch) / f"fault{n}"
            build(root)
            plant(root)
            status, output = check(root)
            if status != 1 or said not in output:
                faults.append(f"not caught: {what} (exit status {status}, expected {said!r}):\n{output}")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} faults" if faults else f"the clean tree passes and all {len(FAULTS)} planted faults are caught")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
