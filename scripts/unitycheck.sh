#!/bin/bash
# Checks the game library for names that would clash, or worse quietly
# resolve to another file's helper, once its files are compiled in batches
# (the unity build, CMake option TOLVAR_UNITY). Run by hand after adding or
# renaming file-local helpers:
#
#   cmake -S . -B build/nounity -G Ninja -DTOLVAR_UNITY=OFF -DTOLVAR_TESTS=OFF \
#         -DTOLVAR_BENCH=OFF -DTOLVAR_PROGRAMS=OFF && ninja -C build/nounity tolvar
#   scripts/unitycheck.sh build/nounity
#
# It lists
#  1. every internal-linkage name (a static function or variable, anything in
#     an unnamed namespace) defined in two or more of the library's objects,
#     with the source files that define it, and whether both files are in the
#     batches;
#  2. every file-local name equal to a library-wide function or variable
#     (declared in a header another batched file may include);
#  3. every file-scope `using namespace` in a library source;
#  4. every #define in a library source that the file does not #undef.
# A file named in any of these must either get a name of its own for the
# helper, or stay out of the batches (SKIP_UNITY_BUILD_INCLUSION, listed in
# the top CMakeLists.txt). With --files it prints instead a small list of
# sources to leave out (worked out afresh) so that no clash of
# kind 1 or 2 remains among the batched files.
set -euo pipefail
build=${1:?usage: scripts/unitycheck.sh NON-UNITY-BUILD-DIR [--files]}
mode=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
objdir=$build/CMakeFiles/tolvar.dir
[ -d "$objdir" ] || { echo "no library objects in $objdir" >&2; exit 2; }
if find "$objdir" -path '*Unity*' -name '*.o' | grep -q .; then
  echo "$build is a unity build; configure it with -DTOLVAR_UNITY=OFF" >&2; exit 2
fi

python3 - "$root" "$objdir" "$mode" <<'PY'
import os, re, subprocess, sys
from collections import defaultdict
root, objdir, mode = sys.argv[1], sys.argv[2], sys.argv[3]

def srcof(obj):
    rel = os.path.relpath(obj, objdir)
    return rel[:-2] if rel.endswith('.o') else rel

anon = re.compile(r'\(anonymous namespace\)::(\w+)')
names = defaultdict(set)          # internal name -> source files
external = defaultdict(set)       # name of a library-wide function or variable -> files
# Compiler-made locals (string literals, switch tables, static destructors,
# typeinfo, vtables, guards) and std templates instantiated for a file's own
# types are not names a file chose.
machine = ('.', '_GLOBAL__', 'guard variable', 'typeinfo', 'vtable', 'VTT',
           'construction vtable', 'CSWTCH', '__tcf_', 'std::', '__gnu_cxx::',
           'non-virtual thunk', 'virtual thunk', 'transaction clone')

def localname(sym):
    # The first component of the symbol's qualified name: a return type
    # written in front of a template function is skipped.
    sym = re.sub(r' \[clone [^\]]*\]', '', sym)
    if sym.startswith(machine):
        return None
    depth, cut = 0, len(sym)
    for i, c in enumerate(sym):
        if c == '<': depth += 1
        elif c == '>': depth -= 1
        elif c == '(' and depth == 0:
            cut = i; break
    head = sym[:cut]
    depth, words, cur = 0, [], ''
    for c in head:
        if c == '<': depth += 1
        elif c == '>': depth -= 1
        elif depth == 0:
            if c == ' ':
                words.append(cur); cur = ''
            else:
                cur += c
    words.append(cur)
    name = words[-1].split('::')[0] if words[-1] else None
    if not name or name == 'std' or name.startswith(machine) or not re.match(r'^[A-Za-z_]\w*$', name):
        return None
    return name
for dirpath, _, files in os.walk(objdir):
    for f in files:
        if not f.endswith('.cpp.o'):
            continue
        obj = os.path.join(dirpath, f)
        out = subprocess.run(['nm', '--demangle', obj], capture_output=True,
                             text=True, check=True).stdout
        src = srcof(obj)
        for line in out.splitlines():
            parts = line.split(None, 2)
            if len(parts) < 2:
                continue
            kind, sym = (parts[0], parts[1]) if len(parts) == 2 else (parts[1], parts[2])
            for m in anon.finditer(sym):
                names[m.group(1)].add(src)
            if kind in 'tbdr' and 'anonymous namespace' not in sym:
                n = localname(sym)
                if n:
                    names[n].add(src)
            elif kind in 'TDBRW' and 'anonymous namespace' not in sym:
                n = localname(sym)
                if n:
                    external[n].add(src)

# Names the sources declare file-local (the optimiser inlines many helpers
# and constants away, so the objects alone miss them).
import re
TOK = re.compile(r'''R"(?P<d>[^(\s]*)\((?:.|\n)*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|//[^\n]*|/\*(?:.|\n)*?\*/|^[ \t]*#(?:\\\n|[^\n])*|[A-Za-z_]\w*|\d[\w.']*|::|->|\S''', re.M)

def tokens(text):
    for m in TOK.finditer(text):
        t = m.group(0)
        if t.startswith(('//', '/*')) or t.lstrip().startswith('#'):
            continue
        if t[0] in '"\'' or t.startswith('R"'):
            yield '""'
            continue
        yield t

KW = {'const', 'constexpr', 'static', 'inline', 'extern', 'thread_local', 'volatile', 'mutable',
      'unsigned', 'signed', 'int', 'char', 'bool', 'void', 'float', 'double', 'long', 'short',
      'auto', 'struct', 'class', 'enum', 'union', 'typename', 'template', 'operator', 'noexcept',
      'consteval', 'constinit', 'decltype', 'alignas', 'override', 'final', 'return', 'sizeof'}

def skip_balanced(toks, i, o, c):
    depth = 0
    while i < len(toks):
        if toks[i] == o: depth += 1
        elif toks[i] == c:
            depth -= 1
            if depth == 0: return i + 1
        i += 1
    return i

def declname(stmt):
    """Name a namespace-scope statement declares, and whether it is internal
    by itself (static / const variable)."""
    s = list(stmt)
    while s and s[0] == 'template':
        if len(s) > 1 and s[1] == '<':
            depth = 0
            for j in range(1, len(s)):
                if s[j] == '<': depth += 1
                elif s[j] == '>':
                    depth -= 1
                    if depth == 0: break
            s = s[j + 1:]
        else:
            s = s[1:]
    if not s: return None, False
    if s[0] == 'using':
        if len(s) > 2 and s[2] == '=': return s[1], True
        return None, False
    if s[0] == 'typedef':
        ids = [t for t in s if re.match(r'[A-Za-z_]\w*$', t) and t not in KW]
        return (ids[-1] if ids else None), True
    if s[0] in ('static_assert', 'namespace', 'friend', 'extern'):
        return None, False
    # struct/class/enum definition
    k = 0
    while k < len(s) and s[k] in ('inline', 'static', 'constexpr', 'const'):
        k += 1
    if k < len(s) and s[k] in ('struct', 'class', 'union', 'enum'):
        j = k + 1
        if j < len(s) and s[j] in ('class', 'struct'): j += 1
        while j < len(s) and s[j] in ('[', 'alignas'):
            j = skip_balanced(s, j, '[', ']') if s[j] == '[' else skip_balanced(s, j + 1, '(', ')')
        if j < len(s) and re.match(r'[A-Za-z_]\w*$', s[j]) and (j + 1 >= len(s) or s[j + 1] in ('{', ':', ';', 'final')):
            return s[j], True
    static = 'static' in s[:3] or ('constexpr' in s and 'inline' not in s and 'extern' not in s) \
        or (s[0] == 'const' and 'extern' not in s)
    depth = 0
    for j, t in enumerate(s):
        if t == '<': depth += 1
        elif t == '>': depth = max(0, depth - 1)
        elif t == '>>': depth = max(0, depth - 2)
        elif depth == 0 and t in ('(', '=', '[', '{', ';'):
            if j > 0 and re.match(r'[A-Za-z_]\w*$', s[j - 1]) and s[j - 1] not in KW:
                if j > 1 and s[j - 2] == '::':
                    return None, False
                if 'operator' in s[max(0, j - 3):j]:
                    return None, False
                return s[j - 1], static
            return None, False
    return None, False

def internal_names(text):
    toks = list(tokens(text))
    out = set()
    usings = []
    stack = []        # 'anon', 'ns' or 'body'
    i, stmt = 0, []
    while i < len(toks):
        t = toks[i]
        inns = all(k in ('anon', 'ns') for k in stack)
        if not inns:
            # inside a function or class body: only track braces
            if t == '{': stack.append('body')
            elif t == '}': stack.pop()
            i += 1
            continue
        if t == 'namespace' and not stmt:
            j = i + 1
            named = False
            while j < len(toks) and toks[j] not in ('{', ';', '='):
                named = True; j += 1
            if j < len(toks) and toks[j] == '{':
                stack.append('ns' if named else 'anon')
                i = j + 1
                continue
            i = j + 1
            continue
        if t == 'extern' and not stmt and i + 2 < len(toks) and toks[i + 1] == '""' and toks[i + 2] == '{':
            stack.append('ns'); i += 3; continue
        if t == '}' and not stmt:
            stack.pop(); i += 1; continue
        if t == ';':
            if stmt:
                if stmt[:2] == ['using', 'namespace']:
                    usings.append(' '.join(stmt))
                n, st = declname(stmt + [';'])
                if n and ('anon' in stack or st): out.add(n)
            stmt = []; i += 1; continue
        if t == '{':
            n, st = declname(stmt + ['{'])
            if n and ('anon' in stack or st): out.add(n)
            isfunc = '(' in stmt and '=' not in stmt and not any(k in stmt[:3] for k in ('struct', 'class', 'enum', 'union'))
            i = skip_balanced(toks, i, '{', '}')
            if isfunc:
                stmt = []
            else:
                stmt.append('{}')
            continue
        stmt.append(t)
        i += 1
    return out, usings

libdirs = ['core', 'ui', 'render', 'audio', 'net', 'sim', 'match', 'league', 'frontend',
           'gamemenus', 'leaguescreens', 'softrender', 'builds/software']
usings_found = []
for d in libdirs:
    for dirpath, _, files in os.walk(os.path.join(root, d)):
        for f in sorted(files):
            if f.endswith('.cpp'):
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                if not os.path.exists(os.path.join(objdir, rel + '.o')):
                    continue
                found, us = internal_names(open(path, errors='replace').read())
                for n in found:
                    names[n].add(rel)
                usings_found += [(rel, u) for u in us]

skipped = set()
cm = open(os.path.join(root, 'CMakeLists.txt')).read()
m = re.search(r'set\(_tolvar_alone(.*?)\)', cm, re.S)
if m:
    skipped = set(m.group(1).split())

clashes = {n: sorted(s) for n, s in names.items() if len(s) > 1}
# A file-local name equal to a library-wide one that a header declares: in a
# batch after a file that includes that header, a call could pick the other.
shadows = {n: sorted(names[n] - external[n]) for n in names if n in external and names[n] - external[n]}
if mode == '--files':
    # A small set of files to leave out so that no two batched files share
    # an internal name: repeatedly drop the file in the most clashes.
    out = {f for files in shadows.values() for f in files}
    while True:
        count = defaultdict(int)
        for files in clashes.values():
            inbatch = [f for f in files if f not in out]
            if len(inbatch) > 1:
                for f in inbatch:
                    count[f] += 1
        if not count:
            break
        out.add(max(sorted(count), key=lambda f: count[f]))
    for f in sorted(out):
        print(f)
    sys.exit(0)

print('== internal names defined in two or more library objects')
for n in sorted(clashes):
    files = clashes[n]
    inbatch = [f for f in files if f not in skipped]
    flag = 'RISK' if len(inbatch) > 1 else 'ok  '
    print(f'{flag} {n}: {" ".join(files)}')

print('== file-local names equal to a library-wide function or variable')
for n in sorted(shadows):
    flag = 'RISK' if any(f not in skipped for f in shadows[n]) else 'ok  '
    print(f'{flag} {n}: {" ".join(shadows[n])} (library-wide in {" ".join(sorted(external[n]))})')

print('== file-scope using namespace / #define without #undef in library sources')
for rel, u in usings_found:
    print(f'{rel}: {u}')
for d in libdirs:
    for dirpath, _, files in os.walk(os.path.join(root, d)):
        for f in sorted(files):
            if not f.endswith('.cpp'):
                continue
            path = os.path.join(dirpath, f)
            rel = os.path.relpath(path, root)
            text = open(path, errors='replace').read()
            for mm in re.finditer(r'^\s*#\s*define\s+(\w+)', text, re.M):
                if not re.search(r'^\s*#\s*undef\s+' + mm.group(1) + r'\b', text, re.M):
                    ln = text.count('\n', 0, mm.start()) + 1
                    print(f'{rel}:{ln}: #define {mm.group(1)} (never #undef)')
PY
