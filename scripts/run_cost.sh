#!/usr/bin/env bash
# What a whole front-end run costs beside the engine's own time: runs each input N times on one thread and prints
# the median and the least of the process's wall time, the engine's execution time (the run log's last
# "Execution Time"), the process's system and user time, its page faults and its peak resident memory.
#
# Usage: scripts/run_cost.sh [-n RUNS] [-b QUORL-BINARY] INPUT...
#   RUNS defaults to 7; the binary to build/release/quorl. OMP_NUM_THREADS is 1 unless set.
set -euo pipefail
runs=7
bin=build/release/quorl
while getopts "n:b:" opt; do
  case $opt in
    n) runs=$OPTARG ;;
    b) bin=$OPTARG ;;
    *) exit 64 ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -gt 0 ]] || { echo "usage: $0 [-n RUNS] [-b QUORL-BINARY] INPUT..." >&2; exit 64; }
[[ -x /usr/bin/time ]] || { echo "$0: needs /usr/bin/time (package time)" >&2; exit 69; }
export OMP_NUM_THREADS=${OMP_NUM_THREADS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-24s %18s %18s %14s %14s %10s %10s\n' input "wall ms (min)" "engine ms (min)" "sys ms (min)" "user ms (min)" faults "peak KB"
for input in "$@"; do
  : >"$work/rows"
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -o "$work/time" -f "%e %S %U %R %M" "$bin" "$input" -o "$work/out" >/dev/null 2>&1
    # "Execution Time    :  392 ms" or "Execution Time    :    1 sec  677 ms"
    engine=$(grep "Execution Time" "$work/out/runtime.txt" | tail -1 |
      awk '{ ms = 0; for (i = 1; i < NF; i++) { if ($(i + 1) == "sec") ms += $i * 1000; if ($(i + 1) == "ms") ms += $i } print ms }')
    read -r wall sys user faults rss <"$work/time"
    echo "$wall $engine $sys $user $faults $rss" >>"$work/rows"
  done
  awk -v name="$(basename "$input")" '
    { for (c = 1; c <= 6; c++) v[c, NR] = $c }
    function med(c,   i, j, t, a) {
      for (i = 1; i <= NR; i++) a[i] = v[c, i]
      for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      mn = a[1]
      return a[int((NR + 1) / 2)]
    }
    END {
      w = med(1); wm = mn; e = med(2); em = mn; s = med(3); sm = mn; u = med(4); um = mn; f = med(5); r = med(6)
      printf "%-24s %9.0f (%5.0f) %9.0f (%5.0f) %7.0f (%4.0f) %7.0f (%4.0f) %10d %10d\n", name, w * 1000, wm * 1000, e, em,
             s * 1000, sm * 1000, u * 1000, um * 1000, f, r
    }' "$work/rows"
done
