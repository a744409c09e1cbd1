#!/usr/bin/env python3
"""Checks the house limits on sizes: no source file over 1,500 lines and no
C or C++ function over 200 lines, anywhere in the tree.

    scripts/source_sizes.py [TREE]

Prints each file or function past its limit (path:line, what, how many
lines) and exits with 1 when there is one, 0 otherwise. Build folders
(those holding a CMakeCache.txt) and hidden folders are left out.

A function is the body of a definition at namespace or class level: from
its opening brace to its closing one. Comments, strings and character
literals are blanked first; braces inside parentheses (a braced argument)
and after '=' (an initialiser) open no function. The count is the body's
lines, braces included.
"""
import os
import re
import sys

MAX_FILE_LINES = 1500
MAX_FUNCTION_LINES = 200
CODE = ('.c', '.cc', '.cpp', '.cxx', '.h', '.hh', '.hpp', '.inc')
SCRIPTS = ('.py', '.sh', '.cmake')
SCOPE = re.compile(r'\b(namespace|class|struct|union|enum)\b|^\s*extern\s+"C"')


def blank_comments_and_strings(text):
    """The text with comments, strings and character literals made spaces (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and i + 1 < n and text[i + 1] == '/':
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif c == '/' and i + 1 < n and text[i + 1] == '*':
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]{0,16})\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        elif c == "'" and number_before(text, i):
            out.append(' ')  # a digit separator (1'000)
            i += 1
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(' ' * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def number_before(text, i):
    """Whether the word that ends at text[i] is a number (1'000, 0xFF'FF)."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] == '_'):
        j -= 1
    return j < i and text[j].isdigit()


def blank_directives(code):
    """The preprocessor lines (and their continuations) made empty."""
    lines = code.split('\n')
    continued = False
    for k, l in enumerate(lines):
        if continued or l.lstrip().startswith('#'):
            continued = l.rstrip().endswith('\\')
            lines[k] = ''
    return '\n'.join(lines)


def without_templates(head):
    """The head without its template parameter lists (template <class T>)."""
    while True:
        m = re.search(r'\btemplate\s*<', head)
        if not m:
            return head
        depth, j = 1, m.end()
        while j < len(head) and depth:
            depth += {'<': 1, '>': -1}.get(head[j], 0)
            j += 1
        head = head[:m.start()] + head[j:]


def outside_parens(head):
    """The head's text outside parentheses."""
    out, depth = [], 0
    for c in head:
        if c == '(':
            depth += 1
        elif c == ')':
            depth = max(0, depth - 1)
        elif depth == 0:
            out.append(c)
    return ''.join(out)


def long_functions(text):
    """(first line, name, lines) of each function body over the limit."""
    code = blank_directives(blank_comments_and_strings(text))
    stack = []  # per open brace: 'scope', 'function' or 'block'
    head = []   # what came since the last ';', '{' or '}' at this level
    parens = 0
    line = 1
    starts = []  # (line, name) of the open functions, innermost last
    found = []
    for c in code:
        if c == '\n':
            line += 1
        if c == '(':
            parens += 1
        elif c == ')':
            parens = max(0, parens - 1)
        if c == '{':
            text_before = ''.join(head).strip()
            in_scope = all(kind == 'scope' for kind in stack)
            if parens > 0 or not in_scope:
                kind = 'block'
            elif SCOPE.search(outside_parens(without_templates(text_before))):
                kind = 'scope'
            elif '(' in text_before and not text_before.endswith('='):
                kind = 'function'
                name = re.sub(r'\s+', ' ', text_before.split('(')[0]).split(' ')[-1]
                starts.append((line, name))
            else:
                kind = 'block'
            stack.append(kind)
            head = []
        elif c == '}':
            kind = stack.pop() if stack else 'block'
            if kind == 'function':
                first, name = starts.pop()
                if line - first + 1 > MAX_FUNCTION_LINES:
                    found.append((first, name, line - first + 1))
            head = []
        elif c == ';' and parens == 0:
            head = []
        else:
            head.append(c)
    return found


def main():
    tree = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    problems = []
    for folder, subfolders, files in os.walk(tree):
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith('.') and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        for name in sorted(files):
            if not name.endswith(CODE + SCRIPTS):
                continue
            path = os.path.join(folder, name)
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = f.read()
            except OSError as e:
                problems.append(f'{path}: unreadable ({e})')
                continue
            shown = os.path.relpath(path, tree)
            lines = text.count('\n') + (0 if text.endswith('\n') or not text else 1)
            if lines > MAX_FILE_LINES:
                problems.append(f'{shown}:1: file of {lines} lines (at most {MAX_FILE_LINES})')
            if name.endswith(CODE):
                for first, function, count in long_functions(text):
                    problems.append(f'{shown}:{first}: function {function} of {count} lines (at most {MAX_FUNCTION_LINES})')
    for p in problems:
        print(p)
    print(f'{len(problems)} over the limits' if problems else 'no file or function over the limits')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
