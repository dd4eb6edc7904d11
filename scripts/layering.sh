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
# -l also prints every include that lands in a folder of src/, as the path it resolves to under src/,
# "src/a/x.cpp: b/y.h". SOURCE_DIR is the project's top folder (default: the one holding this script). Exit 0 when
# every include points down or sideways, 1 otherwise (one line per fault).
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

# One pass over every file: "path<TAB>kind<TAB>included path" for each include, kind '"' or '<'.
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
done < <(find "$top/src" -mindepth 2 -type f -print0 |
           LC_ALL=C sort -z |
           xargs -0 -r awk '
             match($0, /^[[:space:]]*#[[:space:]]*(include|include_next|import)[[:space:]]*("[^"]+"|<[^>]+>)/) {
               s = substr($0, RSTART, RLENGTH); sub(/^[^"<]*/, "", s)
               print FILENAME "\t" substr(s, 1, 1) "\t" substr(s, 2, length(s) - 2) }')

exit "$fail"
