#!/usr/bin/env bash
# A mutation fuzzer of the input data file. It runs the front end of the sanitizer build (build/test, as
# scripts/test.sh builds it) on mutated copies of valid inputs until the time is up, and reports:
#   crash   a signal, or a report of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer;
#   hang    a run killed at the time limit of one run;
#   status  an exit status that the status table of docs/status-codes.md and the analysis' own codes (1 to 36) do
#           not hold;
#   nan     a completed run (status 0) with NaN or an infinity in one of its text reports.
# Each finding is kept with its input, the run log and the sanitizer's output under OUTDIR/findings.
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-s SEED] [-l LIMIT] [-o OUTDIR] [INPUT...]
#
#   -t  how long to fuzz, in seconds (default 180)
#   -j  runs at a time (default 2)
#   -s  seed of the mutations (default: from the clock); the same seed and inputs give the same mutants
#   -l  time limit of one run, in seconds (default 30)
#   -o  work and findings folder (default build/fuzz, emptied first)
#   INPUT  seed inputs besides examples/*.in and the variants of them written below
#
# Mutations, one to three per copy: a number set to 0, negated, made huge, tiny or the text NaN or Inf; a count
# raised (to 10000, a table's capacity plus one, or the largest integer) or made negative; a line deleted,
# duplicated or swapped with the next; a few garbage bytes inserted; the file cut short. Not part of the test
# suite or CI: it runs for as long as it is given. The engines run with OMP_WAIT_POLICY=passive unless the caller
# sets OMP_WAIT_POLICY.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=180
jobs=2
seed=$(date +%s)
limit=30
out=build/fuzz
while getopts "t:j:s:l:o:" opt; do
  case "$opt" in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) seed=$OPTARG ;;
    l) limit=$OPTARG ;;
    o) out=$OPTARG ;;
    *)
      sed -n '10p' "$0" | sed 's/^#   //' >&2
      exit 64
      ;;
  esac
done
shift $((OPTIND - 1))

scripts/deps.sh test
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUORL_SANITIZE=ON -DQUORL_CHECKED=ON -DQUORL_TESTS=ON >/dev/null
cmake --build "$build" --target quorl_cli >/dev/null
quorl=$root/$build/quorl

rm -rf "$out"
mkdir -p "$out/seeds" "$out/findings"
out=$(cd "$out" && pwd)

# Seeds: the examples, the inputs given, the smallest input of the test fixtures, and variants of the examples
# that reach the curve file (text and unformatted), a gap between two soil layers and the p-y curves report.
cp examples/*.in "$out/seeds/"
for f in "$@"; do cp "$f" "$out/seeds/"; done
sed -n '/kMinimalInput =/,/;$/p' tests/support/run_fixture.cpp | sed -n 's/^ *"\(.*\)\\n";\{0,1\}$/\1/p' \
  >"$out/seeds/minimal.in"
clay=examples/pile-row-clay.in
sand=examples/pipe-group-sand.in
{ sed 's/^\(2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0\) 0 0$/\1 1 0/' "$clay"; printf 'CURVE FILE CONTROL\n10 1 0\n3\n0.001\n0.01\n0.05\n'; } \
  >"$out/seeds/clay-curve-file.in"
{ sed -e 's/^\(2 2 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 1 0 0 0 0\) 0 0$/\1 1 0/' -e 's/^0\.0 6\.0$/0.0 4.5/' \
    -e 's/^6\.0 30\.0$/9.0 30.0/' "$clay"; printf 'CURVE FILE CONTROL\n12 0 0\n'; } >"$out/seeds/clay-gap.in"
{ sed 's/^\(1 3 0 0 0 0 0 1 0 0 0\) 0 \(0 0 0 1 0 1 0 1 0 0\) 0 0$/\1 1 \2 1 0/' "$sand" |
    sed 's/^ROWS WITH GENERATED LOAD-SETTLEMENT CURVES$/P-Y CURVES TO PRINT\n2\n5 12.0\n0\n1 30.0\n2\n0.1 0.5\n&/'
  printf 'CURVE FILE CONTROL\n8 0 0\n'; } >"$out/seeds/sand-report-curve-file.in"
seeds=("$out"/seeds/*)

# Several engines run at once: threads that spin while they wait for work would take the processors from the
# other runs and push normal runs past the time limit, so they sleep instead, unless the caller says otherwise.
wait_policy=${OMP_WAIT_POLICY:-passive}

# The statuses a run may end with: 0, the analysis' own 1 to 36, and the codes of the table of docs/status-codes.md.
valid=" 0 $(seq -s ' ' 1 36) $(sed -n 's/^| \([0-9][0-9]*\) | .*/\1/p' docs/status-codes.md | tr '\n' ' ')"
[[ "$valid" == *" 99 "* ]] || { echo "fuzz.sh: no status table in docs/status-codes.md" >&2; exit 2; }

# Writes a mutant of file $1 to $2, with the random seed $3.
mutate() {
  LC_ALL=C awk -v seed="$3" '
    function pick(n) { return 1 + int(rand() * n) }
    function number_line(   k, n) {
      for (k = 0; k < 40; ++k) { n = pick(count); if (lines[n] ~ /(^|[ ,])[-+]?[0-9.]+([eEdD][-+]?[0-9]+)?([ ,]|$)/) return n }
      return 0
    }
    function mutate_number(   n, m, i, k, r, t, ints, reals, refused, tok) {
      n = number_line(); if (n == 0) return
      m = split(lines[n], t, / +/); k = 0
      for (i = 1; i <= m; ++i) if (t[i] ~ /^[-+]?[0-9.]+([eEdD][-+]?[0-9]+)?$/) idx[++k] = i
      if (k == 0) return
      i = idx[pick(k)]; tok = t[i]
      if (tok ~ /^[-+]?[0-9]+$/ && rand() < 0.8) {
        split("0 -1 10000 2147483647 -2147483648 201 2501 101 26 51 41 208 401", ints, " ")
        t[i] = rand() < 0.15 ? -tok : (rand() < 0.15 ? tok + 1 : ints[pick(13)])
      } else {
        # A quarter of the values are ones the reader refuses; the others reach the checks and the analysis.
        split("0 0.0 1e30 -1e30 1e-320 1.0E+06 1.0E-12 1e15 -0.001", reals, " ")
        split("NaN Inf -Infinity nan(1) 1e31 1e308 -1e309", refused, " ")
        r = rand()
        t[i] = r < 0.25 ? refused[pick(7)] : (r < 0.45 ? (tok ~ /^-/ ? substr(tok, 2) : "-" tok) : reals[pick(9)])
      }
      lines[n] = t[1]; for (k = 2; k <= m; ++k) lines[n] = lines[n] " " t[k]
    }
    function garbage(   n, p, s, k, specials) {
      n = pick(count); specials = "/*,;\"\t\r" sprintf("%c", 39)
      s = ""
      for (k = pick(4); k > 0; --k) {
        if (rand() < 0.5) s = s substr(specials, pick(length(specials)), 1)
        else s = s sprintf("%c", pick(255))
      }
      gsub(/\n/, " ", s)
      p = int(rand() * (length(lines[n]) + 1))
      lines[n] = substr(lines[n], 1, p) s substr(lines[n], p + 1)
    }
    { lines[++count] = $0 }
    END {
      srand(seed); ending = "\n"
      for (steps = pick(3); steps > 0; --steps) {
        r = rand()
        if (r < 0.5) mutate_number()
        else if (r < 0.6 && count > 1) { n = pick(count); for (k = n; k < count; ++k) lines[k] = lines[k + 1]; --count }
        else if (r < 0.7) { n = pick(count); for (k = count; k >= n; --k) lines[k + 1] = lines[k]; ++count }
        else if (r < 0.8 && count > 1) { n = pick(count - 1); s = lines[n]; lines[n] = lines[n + 1]; lines[n + 1] = s }
        else if (r < 0.93) garbage()
        else { count = pick(count); lines[count] = substr(lines[count], 1, int(rand() * (length(lines[count]) + 1))); ending = "" }
      }
      for (k = 1; k <= count; ++k) printf "%s%s", lines[k], (k < count ? "\n" : ending)
    }' "$1" >"$2"
}

# Keeps the run of worker $1 as a finding of kind $2 (at most 25 of each kind).
keep() {
  local kept=("$out"/findings/"$2"-*)
  [ "${#kept[@]}" -ge 25 ] && [ -e "${kept[0]}" ] && return 0
  local dir="$out/findings/$2-$1-$3"
  mkdir -p "$dir"
  cp "$work/in.in" "$dir/input.in"
  cp "$work/stderr" "$dir/stderr" 2>/dev/null || true
  # A run that did not complete left its run log in the front end's work folder.
  cp "$work/out/unfinished-run/runtime.txt" "$dir/runtime.txt" 2>/dev/null ||
    cp "$work/out/runtime.txt" "$dir/runtime.txt" 2>/dev/null || true
  [ -n "${4:-}" ] && printf '%s\n' "$4" >"$dir/found.txt"
  return 0
}

# Worker $1: mutates and runs until the deadline; one line per run in its log: iteration, exit status, finding.
worker() {
  local w=$1 i=0 rc finding hits
  work="$out/work$w"
  local log="$out/log$w"
  : >"$log"
  while [ "$(date +%s)" -lt "$deadline" ]; do
    i=$((i + 1))
    local s=$((seed + w * 1000003 + i))
    rm -rf "$work"
    mkdir -p "$work"
    mutate "${seeds[$(((s * 7919) % ${#seeds[@]}))]}" "$work/in.in" "$s"
    rc=0
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      OMP_WAIT_POLICY="$wait_policy" timeout -s KILL "$limit" "$quorl" "$work/in.in" -o "$work/out" \
      >/dev/null 2>"$work/stderr" </dev/null || rc=$?
    finding=""
    hits=""
    if [ "$rc" -eq 137 ]; then
      finding=hang
    elif [ "$rc" -ge 128 ] || grep -q -E 'Sanitizer|runtime error' "$work/stderr"; then
      finding=crash
    elif [[ "$valid" != *" $rc "* ]]; then
      finding=status
    elif [ "$rc" -eq 0 ]; then
      # Texts the input holds (a title or a quoted name with the word NaN) are echoed as they are, perhaps cut to
      # their field: a line that holds such a text up to the word is not a finding.
      grep -a -E '(^|[^A-Za-z])(NaN|nan|Inf|inf|Infinity)([^A-Za-z]|$)' "$work/in.in" |
        sed -E "s/['\"]//g; s/^ *//; s/^(.*(NaN|nan|Inf|inf|Infinity)).*/\1/" >"$work/texts" || true
      hits=$(grep -I -H -E '(^|[^A-Za-z])[-+]?(NaN|Infinity|Inf)([^A-Za-z]|$)' "$work"/out/*.txt "$work"/out/*.tmp \
        2>/dev/null | { if [ -s "$work/texts" ]; then grep -v -F -f "$work/texts"; else cat; fi; } | head -5 || true)
      [ -n "$hits" ] && finding=nan
    fi
    [ -n "$finding" ] && keep "$w" "$finding" "$i" "$hits"
    printf '%s %s %s\n' "$i" "$rc" "${finding:--}" >>"$log"
  done
}

echo "fuzzing for ${seconds} s with ${jobs} runs at a time, seed ${seed}, ${#seeds[@]} seed inputs," \
  "OMP_WAIT_POLICY=${wait_policy}; output in ${out}"
start=$(date +%s)
deadline=$((start + seconds))
for ((w = 1; w <= jobs; ++w)); do worker "$w" & done
wait
elapsed=$(($(date +%s) - start))

runs=$(cat "$out"/log* | wc -l)
echo "runs: ${runs} in ${elapsed} s"
echo "exit statuses (count status):"
cat "$out"/log* | awk '{ print $2 }' | sort -n | uniq -c | awk '{ printf "  %6d  %s\n", $1, $2 }'
found=$(cat "$out"/log* | awk '$3 != "-"' | wc -l)
if [ "$found" -eq 0 ]; then
  echo "findings: none"
  exit 0
fi
echo "findings: ${found} (kept under ${out}/findings)"
cat "$out"/log* | awk '$3 != "-" { print $3 }' | sort | uniq -c | awk '{ printf "  %6d  %s\n", $1, $2 }'
exit 1
