#!/bin/bash
# Checks that each game folder calls only the folders below it.
#
#   scripts/layers.sh [--baseline FILE] [ROOT]   (ROOT defaults to this checkout)
#
# The order is read from scripts/layers.txt of ROOT (or of this checkout when
# ROOT has none). It lists, as FILE:LINE followed by what is wrong,
#  - every #include of a header in a higher folder (folders on one line of
#    the order stand beside each other and may include each other);
#  - every `extern` declaration in a .cpp file of a name that another folder
#    defines (the owner's header is the way to reach it; a private extern
#    hides the crossing from this check and from readers).
# Tests, benches, fuzz targets and tools/ may include anything. Exceptions
# are lines of scripts/layers-allow.txt: `FILE:NAME  # why the call is needed`
# (NAME is the included header or the extern's name). Exit 1 when anything
# is listed, 0 otherwise.
#
# With --baseline FILE, the crossings written in FILE (one per line as this
# check prints them, without the line number: `FILE: includes ...`) are the
# ones the tree still has and are passed; any other crossing fails, so none
# can be added. Lines of FILE that no longer cross are named, to be dropped.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
baseline=
if [ "${1:-}" = "--baseline" ]; then
  [ $# -ge 2 ] || { echo "layers: --baseline needs a file" >&2; exit 2; }
  baseline=$(realpath "$2")
  [ -f "$baseline" ] || { echo "layers: no baseline file $2" >&2; exit 2; }
  shift 2
fi
root=${1:-$(cd "$here/.." && pwd)}
order=$root/scripts/layers.txt
[ -f "$order" ] || order=$here/layers.txt
allow=$root/scripts/layers-allow.txt
command -v ctags >/dev/null || { echo "layers: ctags (universal-ctags) is not installed" >&2; exit 2; }
cd "$root"

python3 - "$order" "$allow" "$baseline" <<'PY'
import json, os, re, subprocess, sys
order_file, allow_file, baseline_file = sys.argv[1], sys.argv[2], sys.argv[3]

rank = {}
n = 0
for line in open(order_file):
    words = line.split('#')[0].split()
    if not words:
        continue
    for w in words:
        rank[w] = n
    n += 1
folders = sorted(d for d in rank if os.path.isdir(d))

allowed = set()
if os.path.exists(allow_file):
    for line in open(allow_file):
        entry = line.split('#')[0].strip()
        if entry:
            allowed.add(entry)

def top(path):
    return path.split('/', 1)[0]

sources = []
for d in folders:
    for dirpath, _, files in os.walk(d):
        for f in files:
            if f.endswith(('.cpp', '.h', '.hpp', '.inc')):
                sources.append(os.path.join(dirpath, f))
sources.sort()

# Names defined per folder (functions and variables with external linkage).
tags = subprocess.run(['ctags', '-R', '--languages=C++', '--langmap=C++:+.h.inc', '--kinds-C++=fv',
                       '--fields=+nsK', '--fields-C++=+{properties}', '--output-format=json',
                       '-f', '-'] + folders, capture_output=True, text=True, check=True).stdout
definedin = {}
for line in tags.splitlines():
    try:
        t = json.loads(line)
    except ValueError:
        continue
    if t.get('_type') != 'tag' or 'static' in t.get('properties', '').split(','):
        continue
    if t.get('scopeKind', '') not in ('', 'namespace') or '__anon' in t.get('scope', ''):
        continue
    definedin.setdefault(t['name'], set()).add(top(t['path']))

include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
extern = re.compile(r'^\s*extern\s+(?!"C")([^;{]*?)([A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)*(\([^)]*\)[^;]*)?;')
problems = []
for src in sources:
    mine = top(src)
    with open(src, errors='replace') as f:
        for no, text in enumerate(f, 1):
            m = include.match(text)
            if m:
                target = m.group(1)
                local = os.path.normpath(os.path.join(os.path.dirname(src), target))
                path = local if os.path.exists(local) else os.path.normpath(target)
                theirs = top(path)
                if theirs in rank and rank[theirs] > rank[mine]:
                    if '%s:%s' % (src, target) in allowed:
                        continue
                    problems.append('%s:%d: includes %s (upward, %s into %s)' % (src, no, target, mine, theirs))
                continue
            if src.endswith('.cpp'):
                m = extern.match(text)
                if m:
                    name = m.group(2)
                    owners = definedin.get(name, set()) - {mine}
                    if owners and '%s:%s' % (src, name) not in allowed:
                        problems.append('%s:%d: extern %s (defined in %s)' % (src, no, name, ', '.join(sorted(owners))))

if baseline_file:
    known = set()
    for line in open(baseline_file):
        entry = line.strip()
        if entry and not entry.startswith('#'):
            known.add(entry)
    def unnumbered(p):
        return re.sub(r'^([^:]+):\d+:', r'\1:', p)
    found = {unnumbered(p) for p in problems}
    for gone in sorted(known - found):
        print('layers: no longer crosses, drop it from %s: %s' % (os.path.basename(baseline_file), gone), file=sys.stderr)
    problems = [p for p in problems if unnumbered(p) not in known]
    if not problems:
        print('layers: no crossing beyond the %d of %s' % (len(found), os.path.basename(baseline_file)))
        sys.exit(0)

for p in problems:
    print(p)
if problems:
    print('layers: %d crossing(s) against %s' % (len(problems), os.path.relpath(order_file)), file=sys.stderr)
    sys.exit(1)
print('layers: every include and extern keeps the order of %s' % os.path.relpath(order_file))
PY
