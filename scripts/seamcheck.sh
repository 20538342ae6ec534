#!/bin/bash
# Fails when a stand-in in a seams/ folder (core/seams/, or the seams/ of
# the lowest game folder that calls it, such as sim/seams/) defines a name
# (any overload of it) that a real module outside the seams/ folders also
# defines. Such a pair lets a
# caller bind to the stand-in's answer while the real routine sits unused,
# which is exactly how a built module can go unheard on the game's path.
#
#   scripts/seamcheck.sh [ROOT]     (ROOT defaults to this checkout)
#
# Definitions are read from the sources with Universal Ctags: functions and
# variables at namespace scope with external linkage (a static or an
# unnamed-namespace helper belongs to its file and cannot be bound to from
# elsewhere, so it is not counted). Each clash is printed as
#   FOLDER/seams/FILE:LINE NAME ~ OTHER/FILE:LINE
# and the exit status is 1 when there is one, 0 otherwise.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
command -v ctags >/dev/null || { echo "seamcheck: ctags (universal-ctags) is not installed" >&2; exit 2; }
[ -d "$root/core/seams" ] || { echo "seamcheck: no core/seams under $root" >&2; exit 2; }

cd "$root"
# The game's own folders; tests, benches, fuzz targets and the sample-data
# builder may define what they like.
folders=()
for d in platform core render softrender ui audio net league sim match gamemenus \
         leaguescreens frontend builds updater programs; do
  [ -d "$d" ] && folders+=("$d")
done

ctags -R --languages=C++ --langmap=C++:+.h --kinds-C++=fv --fields=+nsKS \
      --fields-C++=+{properties} --output-format=json -f - "${folders[@]}" |
python3 -c '
import json, sys
from collections import defaultdict

seam, other = defaultdict(list), defaultdict(list)
for line in sys.stdin:
    try:
        tag = json.loads(line)
    except ValueError:
        continue
    if tag.get("_type") != "tag":
        continue
    props = tag.get("properties", "")
    if "static" in props.split(","):
        continue
    scope, scopekind = tag.get("scope", ""), tag.get("scopeKind", "")
    # Members of a class, locals and unnamed namespaces are not names
    # another file can bind to.
    if scopekind not in ("", "namespace") or "__anon" in scope:
        continue
    name = (scope + "::" if scope else "") + tag["name"]
    where = "%s:%s" % (tag["path"], tag.get("line", "?"))
    (seam if "/seams/" in "/" + tag["path"] else other)[name].append(where)

clashes = sorted(n for n in seam if n in other)
for n in clashes:
    print("%s %s ~ %s" % (seam[n][0], n, ", ".join(sorted(set(other[n])))))
if clashes:
    print("seamcheck: %d stand-in name(s) shadow a real module: remove the stand-in "
          "and call the real routine" % len(clashes), file=sys.stderr)
    sys.exit(1)
print("seamcheck: no stand-in defines a name a real module defines")
'
