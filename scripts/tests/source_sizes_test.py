#!/usr/bin/env python3
"""Runs scripts/source_sizes.py over two trees made from the templates in
source_sizes/ (see its README): one where every planted function is a line
over the limit and a file is a line over its own, and one where each is at
its limit. The first must name every planted function at its first line and
the long file, and nothing else; the second must name nothing. Exits 1,
saying which case went wrong, when either does not hold.
"""
import pathlib
import re
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
CHECKER = HERE.parent / 'source_sizes.py'
TEMPLATES = HERE / 'source_sizes'
FUNCTION_LIMIT = 200
FILE_LIMIT = 1500
NOT_FUNCTION_LINES = 300
REPORT = re.compile(r'^(.*?):(\d+): (function .* of|file of) (\d+) lines')


def expand(template, case_lines):
    """The template's lines with each marked block filled to its length, and
    {first line: marker text} of the cases in them."""
    source = template.read_text(encoding='utf-8').split('\n')
    out, cases, i = [], {}, 0
    while i < len(source):
        marker = re.search(r'// (case|not a function): (.*)', source[i])
        if not marker:
            out.append(source[i])
            i += 1
            continue
        end = next(j for j in range(i, len(source)) if source[j].rstrip().endswith('// end'))
        block = source[i:end + 1]
        fills = [k for k, line in enumerate(block) if line.strip().startswith('FILL ')]
        if len(fills) != 1:
            sys.exit(f'{template.name}:{i + 1}: a marked block needs one FILL line')
        length = case_lines if marker.group(1) == 'case' else NOT_FUNCTION_LINES
        indent, text = re.match(r'(\s*)FILL (.*)', block[fills[0]]).groups()
        repeated = [indent + text.replace('@', str(n)) for n in range(length - len(block) + 1)]
        if marker.group(1) == 'case':
            cases[len(out) + 1] = f'{template.name}:{i + 1}: {marker.group(2)}'
        out += block[:fills[0]] + repeated + block[fills[0] + 1:]
        i = end + 1
    return out, cases


def build(folder, over):
    """Writes the tree; returns {(file, line): what} of what must be named."""
    extra = 1 if over else 0
    expected = {}
    for template in sorted(TEMPLATES.glob('*.in')):
        lines, cases = expand(template, FUNCTION_LIMIT + extra)
        name = template.name[:-len('.in')]
        (folder / name).write_text('\n'.join(lines), encoding='utf-8')
        if over:
            expected.update({(name, line): what for line, what in cases.items()})
    (folder / 'long_file.cpp').write_text(''.join(f'int global{n} = {n};\n' for n in range(FILE_LIMIT + extra)))
    if over:
        expected[('long_file.cpp', 1)] = 'a file a line over its limit'
    return expected


def check(over):
    """The faults found in one tree (none when it holds)."""
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        expected = build(folder, over)
        run = subprocess.run([sys.executable, str(CHECKER), str(folder)], capture_output=True, text=True)
        named = {}
        for line in run.stdout.splitlines():
            m = REPORT.match(line)
            if m:
                named[(m.group(1), int(m.group(2)))] = (line, int(m.group(4)))
            elif not line.endswith('over the limits'):
                faults.append(f'unexpected output: {line}')
        limit = {'long_file.cpp': FILE_LIMIT + 1}
        for key, what in sorted(expected.items()):
            if key not in named:
                faults.append(f'not named: {what}')
            elif named[key][1] != limit.get(key[0], FUNCTION_LIMIT + 1):
                faults.append(f'wrong length for {what}: {named[key][0]}')
        faults += [f'named wrongly: {line}' for key, (line, _) in sorted(named.items()) if key not in expected]
        if (run.returncode != 0) != bool(expected):
            faults.append(f'exit status {run.returncode} {run.stderr.strip()}')
    return faults


def main():
    faults = [f'over the limits: {f}' for f in check(over=True)]
    faults += [f'at the limits: {f}' for f in check(over=False)]
    for fault in faults:
        print(fault)
    print(f'{len(faults)} faults' if faults else 'every planted case named, no control')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
