#!/usr/bin/env python3
"""Checks that the README names only what exists, and every switch there is.

- Every repository path the README names in backticks (a path under one of
  the tree's top folders, or an entry of the Layout section's folder lists)
  exists; `*` and `<placeholder>` stand for any name.
- Every environment variable the README names (`KY_...`) is read by the code
  or the scripts, and every variable the shipped code reads is a row of the
  README's table of environment switches.

Run by ctest; prints each claim that fails and exits 1.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
README = (ROOT / "README.md").read_text(encoding="utf-8")

TOP_FOLDERS = ("platform/", "src/", "bench/", "fuzz/", "lang/", "scripts/", "cmake/", ".ci/")
SOURCE_SUFFIXES = {".cpp", ".h", ".c", ".cc", ".hpp"}
# String literals of the shipped code that look like switches and are not:
# the X selection property the clipboard transfers through, and the key a
# run option is written under.
NOT_ENVIRONMENT = {"KY_SELECTION_TRANSFER", "KY_SPLASH"}
# Variables of the host system the run-time reads, named in the table too.
HOST_VARIABLES = ("XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_DOCUMENTS_DIR")

failures = []


def exists(path: str) -> bool:
    pattern = re.sub(r"<[^>]*>", "*", path).rstrip("/")
    if "*" in pattern:
        return any(True for _ in ROOT.glob(pattern))
    return (ROOT / pattern).exists()


def check_paths():
    for token in re.findall(r"`([^`\s]+)`", README):
        token = token.rstrip(".,:;")
        if token.startswith(TOP_FOLDERS) and not exists(token):
            failures.append(f"README names `{token}`, which is not in the tree")
    # The Layout section lists each root's folders as "- `name/`: ...".
    layout = README.split("\n## Layout", 1)[1].split("\n## ", 1)[0]
    root = None
    for line in layout.splitlines():
        head = re.match(r"`((?:platform|src)/)`", line)
        if head:
            root = head.group(1)
            continue
        if line and not line.startswith(("-", " ")):
            root = None
        item = re.match(r"- `([A-Za-z0-9_.]+/)`", line)
        if root and item and not exists(root + item.group(1)):
            failures.append(f"README's layout lists `{root}{item.group(1)}`, which is not in the tree")


def shipped_sources():
    for top in ("platform", "src", "lang"):
        for path in (ROOT / top).rglob("*"):
            if path.suffix in SOURCE_SUFFIXES and "tests" not in path.parts and "testserver" not in path.parts:
                yield path


def check_environment():
    code_text = []
    read_by_shipped = set()
    for path in shipped_sources():
        text = path.read_text(encoding="utf-8", errors="replace")
        code_text.append(text)
        if "<gtest/gtest.h>" in text:
            continue  # a test helper kept among the layer's headers ships nothing
        read_by_shipped.update(re.findall(r'"(KY_[A-Z0-9_]+)"', text))
    for path in list((ROOT / "scripts").glob("*")) + list((ROOT / "cmake").glob("*")) + [ROOT / "CMakeLists.txt"]:
        if path.is_file():
            code_text.append(path.read_text(encoding="utf-8", errors="replace"))
    for path in ROOT.rglob("CMakeLists.txt"):
        code_text.append(path.read_text(encoding="utf-8", errors="replace"))
    everything = "\n".join(code_text)

    for name in sorted(set(re.findall(r"\bKY_[A-Z0-9_]+\b", README))):
        if not re.search(rf"\b{name}\b", everything):
            failures.append(f"README names {name}, which nothing reads")

    table = {m for line in README.splitlines() if line.startswith("|")
             for m in re.findall(r"`([A-Z][A-Z0-9_]+)`", line.split("|")[1])}
    for name in sorted((read_by_shipped - NOT_ENVIRONMENT) | set(HOST_VARIABLES)):
        if name not in table:
            failures.append(f"the code reads {name}, which the README's table of environment switches lacks")


check_paths()
check_environment()
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
