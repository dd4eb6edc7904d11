#!/usr/bin/env bash
# Runs the shipped examples, and variants of them, on a Release build of a base commit and on one of the working
# tree, and compares every output file of each run byte for byte. The header's date and time and the timing lines
# of the runtime file are left out of the comparison; nothing else is.
#
# Then it runs each input on the working tree's build on one thread and on several (OMP_NUM_THREADS=1 and 8) and
# compares those two runs the same way, the runtime file's "Number Processors" lines aside; these must differ, or
# the two runs did not run on different counts of threads (an input of one pile row runs one thread whatever the
# count: its processors offered must differ).
#
# The variants put other soil criteria into the examples' layers (with a strength where the criterion needs one),
# turn the embedded cap on, and turn the layered-soil method off.
#
# Usage: scripts/compare_outputs.sh [base-commit] [extra.in ...]
#   base-commit  defaults to the merge base of HEAD and main
# Environment: COMPARE_DIR (default /tmp/quorl-compare), JOBS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
base=$(git rev-parse "${1:-$(git merge-base HEAD main)}")
[[ $# -gt 0 ]] && shift
work=${COMPARE_DIR:-/tmp/quorl-compare}
jobs=${JOBS:-3}

# ---- Builds ----
base_tree=/tmp/quorl-base-$base
if [[ ! -d $base_tree ]]; then
  git worktree add --detach "$base_tree" "$base" >/dev/null
fi
build() {
  cmake -S "$1" -B "$1/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_TESTS=OFF >/dev/null
  cmake --build "$1/build/release" --target quorl -j "$jobs" >/dev/null
}
build "$base_tree"
build "$root"
base_bin=$base_tree/build/release/quorl
new_bin=$root/build/release/quorl

# ---- Inputs ----
rm -rf "$work"
mkdir -p "$work/inputs" "$work/base" "$work/new" "$work/run" "$work/threads-1" "$work/threads-8"

# variant SOURCE NAME CODES [VALUES] [CAP] [LAYERED] [THREADS] [AXIAL]: the layers take the soil-type codes of the
# comma list CODES in order (the last one repeats); VALUES, a comma list of COLUMN=VALUE, replaces those values of
# every soil point (2 the strength, 6 the strain or rock-mass parameter); CAP and LAYERED, when not empty, replace
# the cap option and the layered-soil option of the run options; THREADS the thread count of every case and
# combination (the third value of their first record, the only record of seven integers in those sections); AXIAL
# the axial-load variation switch of every case (the seventh value of its record of eleven values).
variant() {
  local src=$1 name=$2 codes=$3 values=${4:-} cap=${5:-} layered=${6:-} threads=${7:-} axial=${8:-}
  awk -v codes="$codes" -v values="$values" -v cap="$cap" -v layered="$layered" -v threads="$threads" \
    -v axial="$axial" '
    BEGIN {
      nc = split(codes, code, ","); nv = split(values, pair, ","); state = ""; cases = 0
      for (i = 1; i <= nv; ++i) { split(pair[i], cv, "="); col[i] = cv[1]; val[i] = cv[2] }
    }
    function put_fields(   i, s) { s = $1; for (i = 2; i <= NF; ++i) s = s " " $i; print s }
    /^LOAD CASES/ || /^LOAD COMBINATIONS/ { cases = 1; print; next }
    /^DISTRIBUTED LOAD SETS/ { cases = 0 }
    function integers(   i) { for (i = 1; i <= NF; ++i) if ($i !~ /^-?[0-9]+$/) return 0; return 1 }
    cases && threads != "" && NF == 7 && integers() { $3 = threads; put_fields(); next }
    cases && axial != "" && NF == 11 && $1 ~ /^[0-9]+$/ && $2 ~ /^[0-9]+$/ { $7 = axial; put_fields(); next }
    state == "options" { if (cap != "") $3 = cap; if (layered != "") $16 = layered; put_fields(); state = ""; next }
    /^RUN OPTIONS/ { print; state = "options"; next }
    /^SOIL LAYERS/ { print; state = "count"; next }
    state == "count" { print; layers = $1; layer = 0; state = "layer"; next }
    state == "layer" {
      ++layer; $2 = code[layer <= nc ? layer : nc]; put_fields(); state = "extent"; next
    }
    state == "extent" { print; state = "points"; next }
    state == "points" { print; left = $1; state = left > 0 ? "data" : (layer < layers ? "layer" : ""); next }
    state == "data" {
      for (i = 1; i <= nv; ++i) $(col[i]) = val[i]
      put_fields()
      if (--left == 0) state = layer < layers ? "layer" : ""
      next
    }
    { print }
  ' "$src" >"$work/inputs/$name.in"
}

sand=examples/pipe-group-sand.in
clay=examples/pile-row-clay.in
for f in examples/*.in; do cp "$f" "$work/inputs/"; done
variant "$sand" sand-cap 4,4 "" 1
variant "$sand" sand-unlayered 4,4 "" "" 0
variant "$sand" sand-api 8,8
variant "$sand" sand-api-cap 8,8 "" 1
variant "$sand" sand-over-api 4,8
variant "$sand" silt 7,7 2=150.0
variant "$sand" silt-cap 7,7 2=150.0 1
variant "$sand" liquefied 11,4
variant "$sand" elastic 12,12 2=900.0
variant "$sand" rock 4,9 2=4000.0,6=0.0005
variant "$sand" vuggy 4,6 2=4000.0
variant "$sand" sand-over-clay 4,1 2=40.0,6=0.01
variant "$clay" clay-cap 1,2 "" 1
variant "$clay" clay-unlayered 1,2 "" "" 0
variant "$clay" soft-j 13,3
variant "$clay" soft-k 14,10
variant "$clay" soft-k-cap 14,10 "" 1
variant "$clay" stiff 3,3
variant "$clay" stiff-k-cap 10,10 "" 1
variant "$clay" stiff-water 2,2
variant "$clay" clay-over-rock 1,9 2=900.0
variant "$sand" sand-cap-4-threads 4,4 "" 1 "" 4
variant "$clay" clay-4-threads 1,2 "" "" "" 4
# The axial load varying along the piles: every pile response also solves its pile on the node t-z curves.
variant "$sand" sand-axial 4,4 "" "" "" "" 1
variant "$sand" sand-over-clay-axial 4,1 2=40.0,6=0.01 "" "" "" 1
variant "$sand" sand-axial-4-threads 4,4 "" "" "" 4 1
variant "$clay" clay-axial 1,2 "" "" "" "" 1
variant "$clay" stiff-axial 3,3 "" "" "" "" 1
variant examples/single-pile-clay.in single-clay-axial 1 "" "" "" "" 1
for f in "$@"; do cp "$f" "$work/inputs/"; done

# ---- Runs and comparison ----
# Both builds write into the same folder, so that the paths the outputs name are the same.
# Line 4 of the front end's Names.dat is free text the engine does not read: the front end's mark of the folder it
# filled (its device and inode), which differs from one folder to the next.
mask() {
  local names=()
  [[ $(basename "$1") == Names.dat ]] && names=(-e '4s/.*/-/')
  sed -E -e 's/Date: .* Time: +[0-9:]+/Date: - Time: -/' \
    -e 's/^( +Execution Time +:).*/\1 -/' \
    -e 's/^( +(Serial|Paral\.|Print\.) processing :).*/\1 -/' "${names[@]}" "$1"
}
# Moves the files of a run from the output folder FROM to TO. A run that does not complete leaves its files in the
# front end's work folder inside FROM (its file list naming that folder): they are taken from there, with the folder
# left out of the names of the file list, so that they compare with the files of a front end that wrote into FROM.
collect() {
  local from=$1 to=$2 work=$1/unfinished-run
  if [[ -d $work ]]; then
    sed -i -e "s#/unfinished-run/#/#" -e "s#/unfinished-run\$##" "$work/Names.dat"
    find "$work" -mindepth 1 -maxdepth 1 -exec mv -f {} "$from/" \;
    rmdir "$work"
  fi
  mv "$from" "$to"
}
failed=0
count=0
for input in "$work"/inputs/*.in; do
  name=$(basename "$input" .in)
  for side in base new; do
    bin=$base_bin
    [[ $side == new ]] && bin=$new_bin
    rm -rf "$work/run/$name"
    "$bin" "$input" -o "$work/run/$name" >"$work/$side/$name.console" 2>&1 || true
    collect "$work/run/$name" "$work/$side/$name"
  done
  files=$( (cd "$work/base/$name" && ls; cd "$work/new/$name" && ls) | sort -u)
  same=1
  for f in $files; do
    # The front end's list of the files it moved into the folder, not an output of the engine.
    [[ $f == moved-files.txt ]] && continue
    a=$work/base/$name/$f b=$work/new/$name/$f
    if [[ ! -f $a || ! -f $b ]]; then
      echo "$name: $f only in one run"
      same=0
    elif ! cmp -s <(mask "$a") <(mask "$b"); then
      echo "$name: $f differs"
      diff <(mask "$a") <(mask "$b") | head -5 || true
      same=0
    fi
  done
  # The same input on one thread and on several: the same files, but for the processor lines.
  for n in 1 8; do
    rm -rf "$work/run/$name"
    OMP_NUM_THREADS=$n "$new_bin" "$input" -o "$work/run/$name" >/dev/null 2>&1 || true
    collect "$work/run/$name" "$work/threads-$n/$name"
  done
  for f in $( (cd "$work/threads-1/$name" && ls; cd "$work/threads-8/$name" && ls) | sort -u); do
    a=$work/threads-1/$name/$f b=$work/threads-8/$name/$f
    if [[ ! -f $a || ! -f $b ]] ||
      ! cmp -s <(mask "$a" | grep -v 'Number Processors') <(mask "$b" | grep -v 'Number Processors'); then
      echo "$name: $f differs between 1 and 8 threads"
      same=0
    fi
  done
  # The run's line, the last one: the most threads of a pile loop, "/", the processors the run-time offered.
  procs_1=$(grep -h 'Number Processors' "$work/threads-1/$name/runtime.txt" | tail -1 || true)
  procs_8=$(grep -h 'Number Processors' "$work/threads-8/$name/runtime.txt" | tail -1 || true)
  # A loop runs at most one thread per pile row, so an input of one row runs one thread whatever the count: the
  # processors offered (after "/") must then differ instead. The rows are those of the echo's TABLE D.
  rows=$(awk '/TABLE D \*/ { d = 1; next } d && /^ *GROUP/ { t = 1; next } t && NF == 0 { exit }
              t && $1 ~ /^[0-9]+$/ { n++ } END { print n + 0 }' "$work/threads-8/$name/echo.txt" 2>/dev/null || echo 0)
  if [[ -z $procs_1 || $procs_1 == "$procs_8" ]] ||
    [[ $rows != 1 && ${procs_1%/*} == "${procs_8%/*}" ]]; then
    echo "$name: the runs with OMP_NUM_THREADS 1 and 8 ran on the same count of threads ($procs_1, $procs_8)"
    same=0
  fi
  # The console's progress lines come as the threads run; only whether the analysis failed is shown.
  status="ran to the end"
  if grep -q 'ERROR' "$work/new/$name.console"; then
    status="stopped: $(grep -A1 -m1 'ERROR' "$work/new/$name.console" | tail -1)"
  fi
  nfiles=$(echo "$files" | wc -w)
  if ((same)); then
    echo "same     $name ($nfiles files; $status; run log's processors${procs_1##*:} and${procs_8##*:})"
  else
    failed=1
  fi
  count=$((count + 1))
done
if ((failed)); then
  echo "FAILED: outputs differ from $base"
  exit 1
fi
echo "all $count inputs give the same outputs as $base, and the same on 1 thread and on several"
