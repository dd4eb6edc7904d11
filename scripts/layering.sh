#!/usr/bin/env bash
# The folders of src/ stand on each other in one order, bottom up; a file may include from its own folder and
# from the folders below it, never from one above. This reads the includes of every file under src/, whatever its
# name, resolves each as the compiler does and fails on each one that lands in a folder above the file's own, on a
# folder of src/ the order does not know and on a file that stands in src/ itself, outside every folder.
#
#   scripts/layering.sh [-l] [SOURCE_DIR]
#
# An include is resolved as the build's compiler resolves it: a quoted one first against the folder of the file
# that holds it ("../plate/x.h", "detail/y.h"), then, like an angle-bracket one, against the include path (include/,
# then src/); a path found nowhere is taken as under src/. An include that resolves outside src/ (a system or
# third-party header, the public interface) is not this check's business.
#
# Within src/, the files also include one another without a cycle. A header and its source file of one stem in one
# folder (x.h, x.cpp) are one unit, named as its path under src/ without the extension ("pilegroup/capitr"); unit A
# depends on unit B when a file of A includes a file of B. Every cycle of units (A -> B -> ... -> A) is a fault,
# reported once, on a line of its own, from its first unit in byte order on:
# "include cycle: frame/a -> frame/b -> frame/a".
#
# -l also prints every include that lands in a folder of src/, as the path it resolves to under src/,
# "src/a/x.cpp: b/y.h". SOURCE_DIR is the project's top folder (default: the one holding this script). Exit 0 when
# every include points down or sideways and no units include one another in a cycle, 1 otherwise (one line per
# fault), 2 when the tree cannot be checked (no src folder, or the includes could not be read).
set -euo pipefail
set -f  # paths are split on "/" below, never expanded

# Bottom up. plate stands below pilegroup: the cap iteration hands a flexible cap to the plate analysis, and the
# plate analysis evaluates the pile rows through the group kernels, which stand below both.
readonly ORDER=(frame input soil loadtransfer lateral reports plate pilegroup run)
# The engine's include path, in the order the build gives it.
readonly INCLUDE_PATH=(include src)

list=0
if [[ "${1:-}" == "-l" ]]; then
  list=1
  shift
fi
top="${1:-$(dirname "${BASH_SOURCE[0]}")/..}"
if [[ ! -d "$top/src" ]]; then
  echo "layering.sh: no src folder under $top" >&2
  exit 2
fi
top=$(cd "$top" && pwd -P)

declare -A rank
for i in "${!ORDER[@]}"; do rank[${ORDER[$i]}]=$i; done

# Sets REPLY to PATH (relative to the top folder) with its "." and ".." steps taken; a path that climbs above the
# top folder keeps its leading "..".
normalise() {
  local IFS=/ part
  local -a out=()
  for part in $1; do
    case "$part" in
      '' | .) ;;
      ..)
        if ((${#out[@]})) && [[ "${out[-1]}" != .. ]]; then
          unset 'out[-1]'
        else
          out+=(..)
        fi
        ;;
      *) out+=("$part") ;;
    esac
  done
  REPLY="${out[*]}"
}

# Sets REPLY to the unit of PATH (under src/): the path less the extension of its file name.
unit() {
  local name="${1##*/}"
  REPLY=$1
  if [[ "$name" == ?*.* ]]; then REPLY="${1%.*}"; fi
}

fail=0
while IFS= read -r -d '' path; do
  name=$(basename "$path")
  if [[ -d "$path" ]]; then
    [[ -n "${rank[$name]+set}" ]] && continue
    echo "src/$name is not in the layer order (${ORDER[*]})"
  else
    echo "src/$name stands outside the folders of the layer order (${ORDER[*]})"
  fi
  fail=1
done < <(find "$top/src" -mindepth 1 -maxdepth 1 -print0 | LC_ALL=C sort -z)

# One pass over every file: "path<TAB>kind<TAB>included path" for each include, kind '"' or '<'. Read whole
# before it is taken apart, so that a read that fails stops the check instead of leaving it to pass on what it got.
if ! includes=$(find "$top/src" -mindepth 2 -type f -print0 |
                  LC_ALL=C sort -z |
                  xargs -0 -r awk '
                    match($0, /^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*("[^"]+"|<[^>]+>)/) {
                      s = substr($0, RSTART, RLENGTH); sub(/^[^"<]*/, "", s)
                      print FILENAME "\t" substr(s, 1, 1) "\t" substr(s, 2, length(s) - 2) }'); then
  echo "layering.sh: reading the includes of the files under $top/src failed" >&2
  exit 2
fi

# The includes between units are gathered as "unit<TAB>included unit" lines for the search for cycles.
edges=
while IFS=$'\t' read -r file kind inc; do
  rel="${file#"$top"/}"
  own="${rel#src/}"
  [[ "$own" == */* ]] || continue  # a file outside the folders, reported above
  own="${own%%/*}"
  [[ -n "${rank[$own]+set}" ]] || continue  # reported above
  target=
  if [[ "$inc" == /* ]]; then
    [[ "$inc" == "$top"/* ]] || continue
    normalise "${inc#"$top"/}"
    target=$REPLY
  else
    candidates=()
    [[ "$kind" == '"' ]] && candidates+=("${rel%/*}")
    candidates+=("${INCLUDE_PATH[@]}")
    for dir in "${candidates[@]}"; do
      if [[ -e "$top/$dir/$inc" ]]; then
        normalise "$dir/$inc"
        target=$REPLY
        break
      fi
    done
    if [[ -z "$target" ]]; then
      normalise "src/$inc"
      target=$REPLY
    fi
  fi
  [[ "$target" == src/*/* ]] || continue
  target="${target#src/}"
  folder="${target%%/*}"
  # Only folders of src/ are layers; anything else (a system or third-party path) is not this check's business.
  [[ -d "$top/src/$folder" ]] || continue
  ((list)) && echo "$rel: $target"
  if [[ -n "${rank[$folder]+set}" ]] && ((rank[$folder] > rank[$own])); then
    echo "$rel includes $inc ($folder is above $own)"
    fail=1
  fi
  unit "${rel#src/}"
  from=$REPLY
  unit "$target"
  [[ "$from" == "$REPLY" ]] || edges+="$from"$'\t'"$REPLY"$'\n'
done <<<"$includes"

# Each cycle once, from its first unit s in byte order: a search from s over the units after s that lead back to
# s (found by walking the includes backwards from s) follows every path that does not pass a unit twice. The
# search stays within the units that stand in a cycle with s, so a tree without cycles costs a walk per unit.
cycles=$(printf '%s' "$edges" | LC_ALL=C sort -u | LC_ALL=C awk -F '\t' '
  function walk(u, depth,   j, v, line, k) {
    for (j = 1; j <= out_count[u]; ++j) {
      v = out[u, j]
      if (v == s) {
        line = path[1]
        for (k = 2; k <= depth; ++k) line = line " -> " path[k]
        print "include cycle: " line " -> " s
      } else if (back[v] == s && !(v in on_path)) {
        path[depth + 1] = v
        on_path[v] = 1
        walk(v, depth + 1)
        delete on_path[v]
      }
    }
  }
  {
    if (!($1 in out_count)) units[++n] = $1
    out[$1, ++out_count[$1]] = $2
    into[$2, ++in_count[$2]] = $1
  }
  END {
    for (i = 1; i <= n; ++i) {
      s = units[i]
      # back[u] == s: u comes after s and leads back to s through units after s.
      queue[1] = s
      tail = 1
      for (head = 1; head <= tail; ++head) {
        u = queue[head]
        for (j = 1; j <= in_count[u]; ++j) {
          v = into[u, j]
          if (v > s && back[v] != s) {
            back[v] = s
            queue[++tail] = v
          }
        }
      }
      path[1] = s
      walk(s, 1)
    }
  }')
if [[ -n "$cycles" ]]; then
  echo "$cycles"
  fail=1
fi

exit "$fail"
