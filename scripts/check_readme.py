#!/usr/bin/env python3
"""Checks that the README names only what exists, and all that it says it names.

    scripts/check_readme.py [TREE] [--build BUILD]

- Every repository path the README names in backticks (a path under one of
  the tree's top folders) exists; `*` and `<placeholder>` stand for any name.
- Every file it names by its name alone (`comwire.*`, `idlescript.cpp`: a
  name with a source's suffix) exists in the tree; named in an entry of the
  Layout section, below that entry's folder.
- Every folder the Layout section names exists, the entries' own and those
  named inside an entry (`x11/` in the entry of `user/`: below the entry's
  folder, or beside it); every folder of `platform/` and `src/` has its
  place there, and an entry that holds "one folder per" something names
  each of its folders.
- A count the README gives of tests, test programs, fuzz targets or
  benchmark programs is the tree's (tests and test programs: of the build
  folder). A sentence that names a commit records that commit's tree and
  is not checked.
- Every environment variable the README names (`KY_...`) is read by the
  code or the scripts (a comment that names it reads nothing), every
  variable of the README's table of environment switches by the shipped
  code, and every variable the shipped code reads is a row of that table.

Run by ctest; prints each claim that fails and exits 1.
"""
import argparse
import fnmatch
import os
import pathlib
import re
import sys

TOP_FOLDERS = ("platform/", "src/", "bench/", "fuzz/", "lang/", "scripts/", "cmake/", ".ci/")
LAYOUT_ROOTS = ("platform/", "src/")
SOURCE_SUFFIXES = {".cpp", ".h", ".c", ".cc", ".hpp"}
C_LIKE = SOURCE_SUFFIXES | {".inc", ".rc"}
# A name alone that is a file of the tree: one with a source's or a build
# file's suffix (the run-time's own file names, AAZQF.DLL or WIN.INI, are not).
FILE_NAME = re.compile(r"[\w.+-]+\.(?:cpp|h|c|cc|hpp|inc|py|sh|cmake|txt|supp|rc|\*)")
# String literals of the shipped code that look like switches and are not:
# the X selection property the clipboard transfers through, and the key a
# run option is written under.
NOT_ENVIRONMENT = {"KY_SELECTION_TRANSFER", "KY_SPLASH"}
# Variables of the host system the run-time reads, named in the table too.
HOST_VARIABLES = ("XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR")
NUMBER_WORDS = {w: n for n, w in enumerate(
    "zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
    "sixteen seventeen eighteen nineteen twenty".split())}
# A count of all there are: in digits, or in words after "the" or "all"
# ("two tests that failed" counts some of them).
COUNT = re.compile(r"(?:\b\d[\d,]*|\b(?:the|all)\s+(?:" + "|".join(NUMBER_WORDS) + r"))\s+"
                   r"(fuzz\s+targets|targets|test\s+programs|tests|benchmark\s+programs|benchmarks)\b", re.I)
# A commit's abbreviated name: hexadecimal digits with a letter and a digit among them.
COMMIT = re.compile(r"\b(?=[0-9a-f]*[a-f])(?=[0-9a-f]*[0-9])[0-9a-f]{7,40}\b")


class Tree:
    """The files and folders of the source tree (build folders and git's left out)."""

    def __init__(self, root):
        self.root = root
        self.files, self.folders = [], set()
        self.by_name = {}  # a file's or folder's name: the paths of that name
        for folder, subfolders, files in os.walk(root):
            subfolders[:] = [d for d in subfolders
                             if d != ".git" and not (pathlib.Path(folder, d, "CMakeCache.txt")).exists()]
            relative = pathlib.Path(folder).relative_to(root).as_posix()
            prefix = "" if relative == "." else relative + "/"
            self.folders.update(prefix + d + "/" for d in subfolders)
            self.files += [prefix + f for f in files]
            for name in subfolders:
                self.by_name.setdefault(name + "/", []).append(prefix + name + "/")
            for name in files:
                self.by_name.setdefault(name, []).append(prefix + name)

    def exists(self, path):
        """Whether the path (a folder when it ends in '/'; `*` and `<name>` any name) is there."""
        return self.below("", path, anywhere=False)

    def below(self, folder, path, anywhere=True):
        """Whether the path lies in the folder (anywhere below it, unless told
        otherwise); a path that ends in '/' is a folder, and `*` and `<name>`
        in it stand for any name."""
        parts = re.sub(r"<[^>]*>", "*", path).rstrip("/").split("/")
        lasts = [parts[-1] + "/"] if path.endswith("/") else [parts[-1], parts[-1] + "/"]
        if "*" in parts[-1]:
            names = [n for n in self.by_name if any(fnmatch.fnmatchcase(n, last) for last in lasts)]
        else:
            names = lasts
        for name in names:
            for found in self.by_name.get(name, ()):
                steps = found.rstrip("/").split("/")
                start = len(steps) - len(parts)
                if (found.startswith(folder) and start >= folder.count("/") and (anywhere or start == folder.count("/"))
                        and all(fnmatch.fnmatchcase(a, b) for a, b in zip(steps[start:], parts))):
                    return True
        return False

    def subfolders(self, folder):
        """The names of the folder's own folders (with their '/')."""
        return sorted(f[len(folder):] for f in self.folders if f.startswith(folder) and f[len(folder):].count("/") == 1)

    def text(self, path):
        return (self.root / path).read_text(encoding="utf-8", errors="replace")


def named(text):
    """The tokens the text names in backticks, without trailing punctuation."""
    return [t.rstrip(".,:;") for t in re.findall(r"`([^`\s]+)`", text)]


def check_paths(readme, tree, failures):
    for token in named(readme):
        if token.startswith(TOP_FOLDERS) and not tree.exists(token):
            failures.append(f"README names `{token}`, which is not in the tree")
    for token in sorted(set(named(readme))):
        if "/" not in token and FILE_NAME.fullmatch(token) and not tree.below("", token):
            failures.append(f"README names the file `{token}`, which is not in the tree")


def layout_entries(readme):
    """(root, folders, text) of each entry of the Layout section's lists: the
    root is `platform/` or `src/` for their lists, else empty; the folders
    are those the entry's head names."""
    layout = readme.split("\n## Layout", 1)[1].split("\n## ", 1)[0]
    entries, root, open_entry = [], "", False
    for line in layout.splitlines():
        head = re.match(r"`((?:platform|src)/)`", line)
        if head:
            root, open_entry = head.group(1), False
        elif line.startswith("- "):
            entries.append([root, line[2:]])
            open_entry = True
        elif line.startswith("  ") and open_entry:
            entries[-1][1] += " " + line.strip()
        elif line.strip():
            root, open_entry = "", False
    return [(r, [r + f for f in named(text.split(":", 1)[0]) if f.endswith("/")], text) for r, text in entries]


def check_layout(readme, tree, failures):
    entries = layout_entries(readme)
    for root, heads, text in entries:
        for folder in heads:
            if not tree.exists(folder):
                failures.append(f"README's layout lists `{folder}`, which is not in the tree")
        for token in named(text.split(":", 1)[1] if ":" in text else ""):
            if token.startswith(TOP_FOLDERS) or not (token.endswith("/") or FILE_NAME.fullmatch(token)):
                continue
            if not (tree.exists(root + token) or any(tree.below(h, token) for h in heads)):
                failures.append(f"README's layout entry of `{' '.join(heads)}` names `{token}`, "
                                "which is neither in that folder nor beside it")
        if "one folder per" in text:
            inside = set(named(text))
            for head in heads:
                for folder in tree.subfolders(head):
                    if folder not in inside:
                        failures.append(f"README's layout entry of `{head}` holds one folder per item "
                                        f"but does not name `{folder}`")
    for root in LAYOUT_ROOTS:
        mentioned = {root + t for r, _, text in entries if r == root for t in named(text)}
        for folder in tree.subfolders(root):
            if root + folder not in mentioned:
                failures.append(f"README's layout of `{root}` does not name its folder `{folder}`")


def tests_of(build):
    """(test names, programs run) of the build folder's tests."""
    tests, programs = [], set()
    for path in build.rglob("CTestTestfile.cmake"):
        for m in re.finditer(r'^add_test\(\[=\[(.*?)\]=\] "([^"]*)"', path.read_text(errors="replace"), re.M):
            tests.append(m.group(1))
            if pathlib.Path(m.group(2)).is_relative_to(build):
                programs.add(m.group(2))
    return tests, programs


def counts(tree, build):
    """The count of each counted thing, None for those that need the build folder without one."""
    tests, programs = tests_of(build) if build else (None, None)
    fuzz = sum(1 for f in tree.files if re.fullmatch(r"fuzz/[^/]+/[^/]+_fuzz\.cpp", f))
    bench = sum(1 for f in tree.files if re.fullmatch(r"bench/[^/]+/[^/]+_bench\.cpp", f))
    return {"tests": tests and len(tests), "test programs": programs and len(programs),
            "fuzz targets": fuzz, "targets": fuzz, "benchmark programs": bench, "benchmarks": bench}


def check_counts(readme, tree, build, failures):
    known = counts(tree, build)
    for paragraph in re.split(r"\n\s*\n", readme):
        for sentence in re.split(r"(?<=[.!?])\s+(?=[A-Z(`\"])", paragraph):
            if COMMIT.search(sentence):
                continue  # the record of a commit's tree
            for m in COUNT.finditer(sentence):
                what = " ".join(m.group(1).lower().split())
                number = m.group(0).split()[-1 - len(what.split())].lower()
                stated = NUMBER_WORDS[number] if number in NUMBER_WORDS else int(number.replace(",", ""))
                actual = known[what]
                if actual is None:
                    print(f"note: the count of {what} ({m.group(0)}) needs the build folder (--build)", file=sys.stderr)
                elif stated != actual:
                    failures.append(f"README says {' '.join(m.group(0).split())}; there are {actual}")


def without_comments(text, suffix):
    """The code without its comments (string literals kept)."""
    if suffix in C_LIKE:
        return re.sub(r'//[^\n]*|/\*.*?\*/|("(?:\\.|[^"\\\n])*"|(?<!\w)\'(?:\\.|[^\'\\\n])*\')',
                      lambda m: m.group(1) or " ", text, flags=re.S)
    return re.sub(r"(?m)(^|\s)#.*$", r"\1", text)  # scripts and CMake files


def code_texts(tree):
    """(path, text without comments, shipped) of the code and the scripts."""
    for path in tree.files:
        p = pathlib.PurePosixPath(path)
        top = p.parts[0]
        if top in ("platform", "src", "lang") and p.suffix in SOURCE_SUFFIXES:
            shipped = "tests" not in p.parts and "testserver" not in p.parts
            yield path, without_comments(tree.text(path), p.suffix), shipped
        elif top in ("scripts", "cmake") and len(p.parts) == 2 or p.name == "CMakeLists.txt" or p.suffix == ".cmake":
            yield path, without_comments(tree.text(path), p.suffix), False


def check_environment(readme, tree, failures):
    read_by_shipped, read = set(), set()
    for path, text, shipped in code_texts(tree):
        read.update(re.findall(r"\bKY_[A-Z0-9_]+\b", text))
        if shipped and "<gtest/gtest.h>" not in text:  # a test helper kept among the layer's headers ships nothing
            read_by_shipped.update(re.findall(r'"(KY_[A-Z0-9_]+)"', text))

    for name in sorted(set(re.findall(r"\bKY_[A-Z0-9_]+\b", readme)) - read):
        failures.append(f"README names {name}, which nothing reads")

    table = {m for line in readme.splitlines() if line.startswith("|")
             for m in re.findall(r"`([A-Z][A-Z0-9_]+)`", line.split("|")[1])}
    for name in sorted(table & read - read_by_shipped):
        failures.append(f"README's table of switches has {name}, which the shipped code does not read")
    for name in sorted((read_by_shipped - NOT_ENVIRONMENT) | set(HOST_VARIABLES)):
        if name not in table:
            failures.append(f"the code reads {name}, which the README's table of environment switches lacks")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("tree", nargs="?", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    parser.add_argument("--build", type=pathlib.Path, help="the build folder, whose tests are counted")
    args = parser.parse_args()
    tree = Tree(args.tree.resolve())
    readme = tree.text("README.md")
    failures = []
    check_paths(readme, tree, failures)
    check_layout(readme, tree, failures)
    check_counts(readme, tree, args.build and args.build.resolve(), failures)
    check_environment(readme, tree, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
