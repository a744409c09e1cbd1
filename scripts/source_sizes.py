#!/usr/bin/env python3
"""Checks the house limits on sizes: no source file over 1,500 lines and no
C or C++ function over 200 lines, anywhere in the tree.

    scripts/source_sizes.py [TREE]

Prints each file or function past its limit (path:line, what, how many
lines) and exits with 1 when there is one, 0 otherwise; a file whose braces
do not pair cannot be measured and is named too. Build folders (those
holding a CMakeCache.txt) and hidden folders are left out.

What counts as a function: every definition with a body at namespace or
class level, in whatever form it is written (inside extern "C", with a
struct or enum return type, after a constructor's initializer list, with a
braced default argument, a requires clause or a trailing return type, made
by a macro such as TEST(...) { }), and every lambda outside a function (a
namespace-level lambda is a function; a lambda inside a function is part of
it). A function's lines run from the first line of its definition (template
header included) to its closing brace.

What does not: a scope (namespace, class, struct, union, enum, extern "C")
is no function, nor is a braced initialiser, however long: a table is data,
and splitting it would only scatter one list over several names. A braced
block that holds statements is code whatever its head looks like, so a form
not recognised above is measured as a function all the same.

Each #if's first branch is read (the second after #if 0), and in a file
with #else or #elif the second branches in a reading of their own.
"""
import bisect
import os
import re
import sys

MAX_FILE_LINES = 1500
MAX_FUNCTION_LINES = 200
CODE = ('.c', '.cc', '.cpp', '.cxx', '.h', '.hh', '.hpp', '.inc')
SCRIPTS = ('.py', '.sh', '.cmake')

# Where a comment, a literal or a directive may start (a '#' at a line's
# start, an R" not after a name and a ' not after a number are told in code).
NOISE = re.compile(r'''\#|//[^\n]*|/\*.*?(?:\*/|\Z)|R"(?P<delim>[^()\\\s"]{0,16})\(.*?(?:\)(?P=delim)"|\Z)'''
                   r'''|"(?:\\.|[^"\\\n])*"?|'(?:\\.|[^'\\\n])*'?''', re.S)
DIRECTIVE = re.compile(r'\#[ \t]*(\w*)((?:\\\r?\n|//[^\n]*|/\*.*?\*/|[^\n])*)', re.S)
TOKEN = re.compile(r'''\s*(?:(?P<str>"[^"\n]*")|(?P<num>\.?\d(?:[eEpP][+-]|[\w.'])*)|(?P<id>[A-Za-z_$]\w*)|(?P<op>::|->|\.\.\.|\S))''')
BRACE = re.compile(r'[{}]')
ALTERNATIVE = re.compile(r'^[ \t]*#[ \t]*(?:else|elif)\b', re.M)
CLASS_KEYS = {'class', 'struct', 'union', 'enum'}
ACCESS = {'public', 'private', 'protected'}
# Words that take a parenthesised operand in a head without naming it.
NOT_NAMES = {'decltype', 'alignas', 'noexcept', 'requires', 'sizeof', 'alignof', 'typeof',
             '__attribute__', '__declspec', 'throw', 'explicit'}
# Words that may follow a function's parameter list on a line of their own.
SPECIFIERS = {'const', 'volatile', 'noexcept', 'override', 'final', 'try', 'requires', 'mutable'}


class Token:
    __slots__ = ('kind', 'text', 'pos')

    def __init__(self, kind, text, pos):
        self.kind, self.text, self.pos = kind, text, pos

    def end(self):
        return self.pos + len(self.text)


def blank(piece):
    """The piece made spaces, its line ends kept."""
    if '\n' not in piece:
        return ' ' * len(piece)
    return '\n'.join(' ' * len(line) for line in piece.split('\n'))


def cleaned(text, branch=0):
    """The text with comments, directives and the #if branches not read made
    spaces, each string literal "" and each character literal 0 (padded to
    their length, so that offsets and lines stay); the language names of
    extern "C" and extern "C++" stay. Of each #if, the branch of that index
    is read (after #if 0, the second one in any case)."""
    conditions = []  # per open #if: [this branch is read, its index, the index read]
    out, last, pos = [], 0, 0
    while True:
        m = NOISE.search(text, pos)
        if not m:
            break
        start, piece = m.start(), m.group()
        before = text[start - 1] if start else '\n'
        if piece == '#':
            if text[text.rfind('\n', 0, start) + 1:start].strip():
                pos = start + 1  # a '#' inside a line: the preprocessor's operator
                continue
            m = DIRECTIVE.match(text, start)
        elif (piece[0] == 'R' and (before.isalnum() or before == '_') and not prefix_before(text, start)) or \
                (piece[0] == "'" and number_before(text, start)):
            pos = start + 1  # the R that ends a name; a digit separator (1'000)
            continue
        between = text[last:start]
        out.append(between if all(c[0] for c in conditions) else blank(between))
        piece = m.group()
        if piece[0] == '#':
            follow(conditions, m.group(1), m.group(2), branch)
            out.append(blank(piece))
        elif piece in ('"C"', '"C++"'):
            out.append(piece)
        elif piece[0] in 'R"':
            out.append('""' + blank(piece[2:]) if len(piece) >= 2 else blank(piece))
        elif piece[0] == "'":
            out.append('0' + blank(piece[1:]))
        else:
            out.append(blank(piece))
        last = pos = m.end()
    tail = text[last:]
    out.append(tail if all(c[0] for c in conditions) else blank(tail))
    return ''.join(out)


def prefix_before(text, i):
    """Whether the name that ends at text[i] is a literal's encoding prefix (u8R"...")."""
    return re.search(r'(?<![\w])(?:u8|u|U|L)$', text[max(0, i - 3):i]) is not None


def number_before(text, i):
    """Whether the word that ends at text[i] is a number (1'000, 0xFF'FF)."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] == '_'):
        j -= 1
    return j < i and text[j].isdigit()


def follow(conditions, word, rest, branch):
    """Updates the open #if branches for one directive."""
    if word in ('if', 'ifdef', 'ifndef'):
        read = 1 if word == 'if' and re.match(r'\s*\(?\s*(0|false)\b', rest) else branch
        conditions.append([read == 0, 0, read])
    elif conditions and word in ('elif', 'else'):
        _, index, read = conditions[-1]
        conditions[-1] = [index + 1 == read, index + 1, read]
    elif conditions and word == 'endif':
        conditions.pop()


def segment_tokens(code, start, end):
    """The tokens of code[start:end], each operator's name made one token
    (operator(), operator<<=, operator new[])."""
    out = []
    merging = False
    for m in TOKEN.finditer(code, start, end):
        kind = m.lastgroup
        if kind is None:
            break  # only spaces are left
        text = m.group(kind)
        if merging and (text in (';', ':') or (text == '(' and out[-1].text != 'operator')):
            merging = False
        elif merging:
            out[-1].text += (' ' if kind == 'id' else '') + text
            merging = out[-1].text not in ('operator()', 'operator[]')
            continue
        out.append(Token(kind, text, m.start(kind)))
        merging = text == 'operator'
    return out


def group_end(head, i):
    """The index just past the bracketed group that opens at head[i]; a template
    argument list's '>' inside parentheses closes nothing."""
    closing = {'(': ')', '[': ']', '<': '>'}[head[i].text]
    depth = parens = 0
    for j in range(i, len(head)):
        text = head[j].text
        if closing == '>' and text in ('(', '['):
            parens += 1
        elif closing == '>' and text in (')', ']'):
            parens -= 1
        elif parens == 0 and text == head[i].text:
            depth += 1
        elif parens == 0 and text == closing:
            depth -= 1
            if depth == 0:
                return j + 1
    return len(head)


def group_start(head, j):
    """The index of the '(' that the ')' at head[j] closes."""
    depth = 0
    for i in range(j, -1, -1):
        depth += {')': 1, '(': -1}.get(head[i].text, 0)
        if depth == 0:
            return i
    return 0


def top_level(head):
    """(index, token) of the head's tokens outside parentheses, brackets and
    template arguments (the openers of those groups included)."""
    parens = angles = 0
    for i, t in enumerate(head):
        text = t.text
        if parens == 0 and angles == 0:
            yield i, t
        if text in ('(', '['):
            parens += 1
        elif text in (')', ']'):
            parens = max(0, parens - 1)
        elif parens == 0 and text == '<' and i and head[i - 1].kind == 'id':
            angles += 1
        elif parens == 0 and text == '>' and angles:
            angles -= 1


def undecorated(head):
    """The head without template parameter lists, attributes, alignas(...) and
    parenthesised requires clauses: none of them tells a body from a scope."""
    out, i = [], 0
    while i < len(head):
        t = head[i]
        nxt = head[i + 1].text if i + 1 < len(head) else ''
        if t.text == 'template' and nxt == '<':
            i = group_end(head, i + 1)
        elif t.text == '[' and nxt == '[':
            i = group_end(head, i)
        elif t.text in ('alignas', '__attribute__', '__declspec', 'requires') and nxt == '(':
            i = group_end(head, i + 1)
        else:
            out.append(t)
            i += 1
    return out


def is_scope(head):
    """Whether a brace after this (undecorated) head opens a namespace, class or extern "C" block."""
    words = [t.text for t in head]
    if words[:1] == ['namespace'] or words[:2] == ['inline', 'namespace']:
        return True
    if words in (['extern', '"C"'], ['extern', '"C++"']):
        return True
    key = next((i for i, w in enumerate(words) if w in CLASS_KEYS), None)
    if key is None or '(' in words[:key]:
        return False
    for _, t in top_level(head[key:]):
        if t.text == ':':
            return True  # the base classes may hold anything
        if t.text in ('(', '='):
            return False  # struct Point origin(), const struct Point p = {...}
    return True


def is_function(head):
    """Whether a brace after this (undecorated) head opens a function's body: a
    parameter list comes first and nothing after it makes the head a list of
    variables; after a constructor's initializer list only the brace that
    follows a whole initializer is the body."""
    level = list(top_level(head))
    paren = next((i for i, t in level if t.text == '('), None)
    if paren is None or any(t.text == '=' for i, t in level if i < paren):
        return False
    after = group_end(head, paren)
    trailing = [t.text for i, t in level if i >= after]
    if ':' in trailing:
        return head[-1].text in (')', '{}', '...')
    return ',' not in trailing and '=' not in trailing


def lambda_at(head):
    """The index of the '[' that opens a lambda whose declarator ends the head, or None."""
    for i in range(len(head) - 1, -1, -1):
        if head[i].text != '[':
            continue
        before = head[i - 1] if i else None
        if (i + 1 < len(head) and head[i + 1].text == '[') or (before and before.text == '['):
            continue  # an attribute
        if before and (before.kind != 'op' or before.text in (')', ']', '{}', '>')):
            continue  # a subscript, an array's size, new T[n]
        rest = head[group_end(head, i):]
        if any(t.text in ('=', ',', '{}', '[') for _, t in top_level(rest)):
            return None
        return i
    return None


def requires_expression(head):
    """Whether the head ends in a requires expression's parameters (a brace after it is no body)."""
    if not head:
        return False
    at = len(head) - 1
    if head[at].text == ')':
        at = group_start(head, at) - 1
    if at < 1 or head[at].text != 'requires':
        return False
    return head[at - 1].text in ('requires', '=', '(', '&', '|', '!', ',')


def function_name(head):
    """The name a report shows for a function with this (undecorated) head:
    the (qualified) name before the parameter list, or the whole head when it
    is a macro call (TEST(Suite, Case))."""
    words = [t.text for t in head]
    calls = []  # top-level parenthesised groups after a name, up to an initializer list
    for i, t in top_level(head):
        if t.text == ':':
            break
        if t.text == '(' and i and head[i - 1].kind == 'id' and words[i - 1] not in NOT_NAMES:
            calls.append(i)
    if not calls:
        return words[0] if words else '?'
    if calls == [1] and group_end(head, 1) == len(head):
        return words[0] + '(' + ' '.join(words[2:-1]).replace(' ,', ',') + ')'
    i = calls[1] if calls[0] == 1 and len(calls) > 1 else calls[0]  # KY_API(int) name(...)
    j = i - 1
    if j >= 1 and words[j - 1] == '~':
        j -= 1
    while j >= 2 and words[j - 1] == '::' and head[j - 2].kind == 'id':
        j -= 2
    return ''.join(words[j:i])


class Frame:
    """An open brace: a scope, a braced initialiser (data) or a body (code).
    A body that ends a function try block's handler replaces the function's
    entry in what was found (its index in 'joins')."""
    __slots__ = ('kind', 'start', 'name', 'head', 'parens', 'depth', 'statements', 'last_body', 'joins')

    def __init__(self, kind, start, name=''):
        self.kind, self.start, self.name = kind, start, name
        self.head, self.parens, self.depth, self.statements = [], 0, 0, False
        self.last_body = self.joins = None  # indexes into what was found


def opened(frame, at, found):
    """The frame that a '{' after the frame's current head opens."""
    head = frame.head
    if head and head[0].text == 'catch' and frame.last_body is not None:
        start, _, name = found[frame.last_body]
        handler = Frame('code', start, name)  # the handler of a function try block
        handler.joins = frame.last_body
        return handler
    opener = lambda_at(head)
    if opener is not None:
        named = opener >= 2 and head[opener - 1].text == '=' and head[opener - 2].kind == 'id'
        return Frame('code', head[opener].pos, head[opener - 2].text if named else 'lambda')
    if frame.kind != 'scope' or frame.parens or not head or requires_expression(head):
        return Frame('data', at)
    start = head[0].pos
    bare = undecorated(head)
    if not bare:
        return Frame('data', start)
    if is_scope(bare):
        return Frame('scope', start)
    if is_function(bare):
        return Frame('code', start, function_name(bare))
    return Frame('data', start)


def ends_macro_line(frame, t, text):
    """Whether the head so far is a macro call alone on its line(s) (DECLARE_THING(x))
    that the token t, on a later line, does not continue."""
    head = frame.head
    return (len(head) >= 3 and frame.parens == 0 and head[0].kind == 'id' and head[1].text == '('
            and t.kind == 'id' and t.text not in SPECIFIERS and group_end(head, 1) == len(head)
            and '\n' in text[head[-1].end():t.pos])


class Unbalanced(Exception):
    """Braces that do not pair: the file cannot be measured."""

    def __init__(self, what, offset):
        super().__init__(what)
        self.offset = offset


def bodies(code):
    """(start offset, end offset, name) of every function body of the cleaned
    code, outermost ones only (a lambda inside a function is part of it)."""
    stack = [Frame('scope', 0)]
    found = []
    last = 0
    for brace in BRACE.finditer(code):
        frame = stack[-1]
        at = brace.start()
        if frame.kind == 'code':  # only braces matter inside a body
            last = brace.end()
            if brace.group() == '{':
                frame.depth += 1
            elif frame.depth:
                frame.depth -= 1
            else:
                close(stack, at, found)
            continue
        feed(frame, segment_tokens(code, last, at), code)
        last = brace.end()
        if brace.group() == '{':
            stack.append(opened(frame, at, found))
        elif len(stack) == 1:
            raise Unbalanced('a closing brace closes nothing', at)
        else:
            close(stack, at, found)
    if len(stack) > 1:
        raise Unbalanced('an opening brace never closes', stack[-1].start)
    return found


def feed(frame, tokens, code):
    """Adds the tokens to the frame's head: a ';' ends a head, and so do an
    access specifier and a macro call alone on its line."""
    for t in tokens:
        c = t.text
        if c == ';' and frame.parens == 0:
            frame.head = []
            frame.statements = True
            frame.last_body = None
        elif c == ':' and frame.kind == 'scope' and len(frame.head) == 1 and frame.head[0].text in ACCESS:
            frame.head = []
        else:
            if c in ('(', '['):
                frame.parens += 1
            elif c in (')', ']'):
                frame.parens = max(0, frame.parens - 1)
            elif frame.kind == 'scope' and ends_macro_line(frame, t, code):
                frame.head = []
            frame.head.append(t)


def close(stack, at, found):
    """Ends the innermost frame at its closing brace (at that offset)."""
    frame = stack.pop()
    parent = stack[-1]
    # A braced block holding statements is code, whatever its head looked like.
    code = frame.kind == 'code' or (frame.kind == 'data' and frame.statements)
    if code and frame.joins is not None:
        found[frame.joins] = (frame.start, at, frame.name)
    elif code:
        found.append((frame.start, at, frame.name or 'block'))
    parent.last_body = (frame.joins if frame.joins is not None else len(found) - 1) if code else None
    if parent.parens == 0 and (code or frame.kind == 'scope'):
        parent.head = []
    else:
        parent.head.append(Token('op', '{}', at))


def long_functions(text):
    """(first line, name, lines) of each function over the limit. Raises
    Unbalanced, naming the line, when the file's braces do not pair.

    The file is read with the first branch of each #if (so that alternative
    heads of one definition do not open two bodies) and, when it has an
    #else or #elif, once more with the second branch, for the functions
    that only the other branches define; that second reading counts only
    where its braces pair."""
    newlines = [m.start() for m in re.finditer('\n', text)]
    line = lambda offset: bisect.bisect_left(newlines, offset) + 1
    try:
        found = bodies(cleaned(text))
    except Unbalanced as e:
        raise Unbalanced(f'{e} (line {line(e.offset)})', e.offset) from None
    if ALTERNATIVE.search(text):
        try:
            found += bodies(cleaned(text, branch=1))
        except Unbalanced:
            pass
    spans = {(line(start), line(end)): name for start, end, name in found}
    return sorted((first, name, last - first + 1) for (first, last), name in spans.items()
                  if last - first + 1 > MAX_FUNCTION_LINES)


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
                try:
                    for first, function, count in long_functions(text):
                        problems.append(f'{shown}:{first}: function {function} of {count} lines (at most {MAX_FUNCTION_LINES})')
                except Unbalanced as e:
                    problems.append(f'{shown}:1: cannot be measured: {e}')
    for p in problems:
        print(p)
    print(f'{len(problems)} over the limits' if problems else 'no file or function over the limits')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
