#!/usr/bin/env bash
# The folders of src/ stand on each other in one order, bottom up; a file may include from its own folder and
# from the folders below it, never from one above. This lists the folder includes (#include "folder/file.h") of
# every file under src/ and fails on each one that points up, and on a folder of src/ the order does not know.
#
#   scripts/layering.sh [-l] [SOURCE_DIR]
#
# -l also prints every folder include, "src/a/x.cpp: b/y.h". SOURCE_DIR is the project's top folder (default: the
# one holding this script). Exit 0 when every include points down or sideways, 1 otherwise (one line per fault).
set -euo pipefail

# Bottom up. plate stands below pilegroup: the cap iteration hands a flexible cap to the plate analysis, and the
# plate analysis evaluates the pile rows through the group kernels, which stand below both.
readonly ORDER=(frame input soil loadtransfer lateral reports plate pilegroup run)

list=0
if [[ "${1:-}" == "-l" ]]; then
  list=1
  shift
fi
top="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
if [[ ! -d "$top/src" ]]; then
  echo "layering.sh: no src folder under $top" >&2
  exit 2
fi

declare -A rank
for i in "${!ORDER[@]}"; do rank[${ORDER[$i]}]=$i; done

fail=0
for dir in "$top"/src/*/; do
  folder=$(basename "$dir")
  if [[ -z "${rank[$folder]+set}" ]]; then
    echo "src/$folder is not in the layer order (${ORDER[*]})"
    fail=1
  fi
done

# One pass over every file: "path<TAB>included path" for each quoted include.
while IFS=$'\t' read -r file inc; do
  rel="${file#"$top"/}"
  own="${rel#src/}"
  own="${own%%/*}"
  [[ -n "${rank[$own]+set}" ]] || continue  # reported above
  [[ "$inc" == */* ]] || continue
  folder="${inc%%/*}"
  # Only folders of src/ are layers; anything else (a system or third-party path) is not this check's business.
  [[ -d "$top/src/$folder" ]] || continue
  ((list)) && echo "$rel: $inc"
  if [[ -n "${rank[$folder]+set}" ]] && ((rank[$folder] > rank[$own])); then
    echo "$rel includes $inc ($folder is above $own)"
    fail=1
  fi
done < <(find "$top/src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 |
           LC_ALL=C sort -z |
           xargs -0 -r awk 'match($0, /^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"/) {
                              s = substr($0, RSTART, RLENGTH); sub(/^[^"]*"/, "", s); sub(/"$/, "", s)
                              print FILENAME "\t" s }')

exit "$fail"
