#!/usr/bin/env python3
"""Lists type names declared more than once in the source tree.

    python3 scripts/type-names.py [--check] [folder]

Each definition (class, struct, union, enum, "using X =", typedef) is named
with the namespaces, classes and function bodies around it; an anonymous
namespace or a function body carries its file, since a type there belongs to
that file alone. Prints every full name defined in two places (two types that
link only while no file includes both), then every bare name that names types
of different full names, for a reader to judge. With --check, prints only
the first list and fails when it is not empty (the build runs it as a test).
"""
import os, re, sys
from collections import defaultdict

args = sys.argv[1:]
check = '--check' in args
args = [a for a in args if a != '--check']
root = args[0] if args else '.'
skip = {'build', '.git', '.ci'}
# the test fixtures' trees of sample files, which may clash on purpose
skip_paths = {os.path.join('tests', 'scripts', 'data'), os.path.join('tests', 'cmake', 'data')}

def strip(src):
    # comments, strings and chars blanked, newlines kept
    out = []; i = 0; n = len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i); j = n if j < 0 else j; i = j; continue
        if src.startswith('/*', i):
            j = src.find('*/', i + 2); j = n if j < 0 else j + 2
            out.append('\n' * src.count('\n', i, j)); i = j; continue
        m = re.match(r'R"([^(]*)\(', src[i:i+20]) if c == 'R' and (i == 0 or not (src[i-1].isalnum() or src[i-1] == '_')) else None
        if m:
            end = ')' + m.group(1) + '"'
            j = src.find(end, i); j = n if j < 0 else j + len(end)
            out.append('""' + '\n' * src.count('\n', i, j)); i = j; continue
        if c in '"\'':
            # digit separator 1'000, not a prefixed char u'x', U'x', L'x', u8'x'
            word = re.search(r'\w*$', src[max(0, i - 40):i]).group(0)
            if c == "'" and word and word not in ('u', 'U', 'L', 'u8'):
                out.append(c); i += 1; continue
            j = i + 1
            while j < n and src[j] != c:
                j += 2 if src[j] == '\\' else 1
            out.append(c + c); i = j + 1; continue
        out.append(c); i += 1
    return ''.join(out)

decl = re.compile(r'(?:\b(class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\([^)]*\)\s*)?(?:[A-Z][A-Z0-9_]*_EXPORT\s+)?([A-Za-z_][\w:]*)(?:\s+final)?\s*(?=[:{])'
                  r'|\b(enum)(?:\s+class|\s+struct)?\s+([A-Za-z_]\w*)\s*(?=[:{])'
                  r'|\busing\s+([A-Za-z_]\w*)\s*='
                  r'|\btypedef\s+[^;{]*?\b([A-Za-z_]\w*)\s*;'
                  r'|\bnamespace\s*([\w:]*)\s*\{'
                  r'|([{}]))')

defs = defaultdict(list)
for dirpath, dirs, files in os.walk(root):
    # a build folder of any name holds generated copies, not sources
    dirs[:] = [d for d in dirs if d not in skip and not os.path.exists(os.path.join(dirpath, d, 'CMakeCache.txt'))
               and os.path.relpath(os.path.join(dirpath, d), root) not in skip_paths]
    for f in files:
        if not f.endswith(('.h', '.hpp', '.cpp', '.cc')):
            continue
        path = os.path.relpath(os.path.join(dirpath, f), root)
        src = strip(open(os.path.join(dirpath, f), encoding='utf-8', errors='replace').read())
        stack = []  # (kind, name) per open brace
        pending = None  # a class/namespace name waiting for its brace
        for m in decl.finditer(src):
            line = src.count('\n', 0, m.start()) + 1
            scope = [name for kind, name in stack if name]
            if m.group(1) or m.group(3):
                name = m.group(2) or m.group(4)
                # template parameters (template <class T>) have no brace after them
                q = '::'.join(scope + [name])
                defs[q].append((path, line))
                pending = name
            elif m.group(5) or m.group(6):
                name = m.group(5) or m.group(6)
                if not stack or stack[-1][0] != 'fn':
                    defs['::'.join(scope + [name])].append((path, line))
            elif m.group(7) is not None:
                ns = m.group(7) or '(anonymous %s)' % path
                stack.append(('ns', ns)); pending = None
            elif m.group(8) == '{':
                if pending:
                    stack.append(('type', pending)); pending = None
                else:
                    # a function body or an initialiser: types inside belong to this file
                    stack.append(('fn', '(local %s:%d)' % (path, line) if not any(k == 'fn' for k, _ in stack) else None))
            elif m.group(8) == '}':
                if stack:
                    stack.pop()
                pending = None

same = {q: places for q, places in defs.items() if len(set(places)) > 1}
print('== one qualified name, several definitions ==')
for q in sorted(same):
    print(q)
    for p, l in same[q]:
        print('   %s:%d' % (p, l))
if check:
    sys.exit(1 if same else 0)
bare = defaultdict(set)
for q in defs:
    bare[q.split('::')[-1]].add(q)
print('== one bare name, several qualified types ==')
for b in sorted(bare):
    if len(bare[b]) > 1:
        print(b + ': ' + ', '.join('%s (%s)' % (q, ' '.join('%s:%d' % x for x in defs[q][:2])) for q in sorted(bare[b])))
