#!/usr/bin/env bash
# The sweep's outcomes of its loads, on runs made by a stand-in front end that copies the files of a fixture run:
# g0001 balanced in both cases, carried whole in the first (four of its five pile rows warned past their axial
# curves) and free in the second (every row warned: reported carried, not held); g0002 complete with a pile's vertical force 10000 lb short (not
# balanced) and a part carried in balance; g0003 a failed load and a load reported complete without a load block.
# An earlier sweep in which g0002's first load was carried whole counts it as lost and fails the comparison.
set -uo pipefail
top="$1"
engine="${2:-}"  # the front end, to read the inputs of the torsion families
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/front-end" <<EOF
#!/usr/bin/env bash
mkdir -p "\$3" && cp "$top/tests/data/sweep/\$(basename "\$1" .in)"/* "\$3"/
EOF
chmod +x "$work/front-end"

"$top/scripts/sweep_groups.sh" -b "$work/front-end" -n 3 -j 1 -o "$work/now" >"$work/summary.txt"
rc=$?
outcomes=$(tail -n +2 "$work/now/loads.tsv" | cut -f1,2,6)
expected="g0001	1	1 ANALYSIS COMPLETED
g0001	2	reported carried, not balanced: 1 ANALYSIS COMPLETED (free: every pile row past its axial curve)
g0002	1	reported carried, not balanced: 1 ANALYSIS COMPLETED (unbalance 1.72e-02)
g0002	2	2 SOLUTION AT 60.00 % OF THE TOTAL LOAD
g0003	1	3 NO CONVERGENCE ON PILE CAP
g0003	2	reported carried, not balanced: 1 ANALYSIS COMPLETED (no load block)"
if [[ $rc -ne 0 || "$outcomes" != "$expected" ]]; then
  printf 'sweep exit %d, outcomes:\n%s\nexpected:\n%s\n' "$rc" "$outcomes" "$expected"
  cat "$work/summary.txt"
  exit 1
fi
counts=$(sed -n '/^loads:/,/^$/p' "$work/summary.txt")
expected="loads:
       1  carried whole and balanced
       3  reported carried, not balanced
       1  carried in part, balanced
       1  failed"
if [[ "$counts" != "$expected" ]]; then
  printf 'counts:\n%s\nexpected:\n%s\n' "$counts" "$expected"
  exit 1
fi

sed 's/reported carried, not balanced: 1 ANALYSIS COMPLETED (unbalance [^)]*)/1 ANALYSIS COMPLETED/' \
  "$work/now/loads.tsv" >"$work/earlier.tsv"
"$top/scripts/sweep_groups.sh" -b "$work/front-end" -n 3 -j 1 -o "$work/again" -c "$work/earlier.tsv" \
  >"$work/compared.txt"
rc=$?
lost=$(grep '^  lost: ' "$work/compared.txt")
expected="  lost: g0002 case 1: before 1 ANALYSIS COMPLETED; now reported carried, not balanced: 1 ANALYSIS COMPLETED (unbalance 1.72e-02)"
if [[ $rc -ne 1 || "$lost" != "$expected" ]]; then
  printf 'comparison exit %d, lost:\n%s\nexpected exit 1, lost:\n%s\n' "$rc" "$lost" "$expected"
  exit 1
fi

# The families of their own (-f): groups with a cap embedded below the ground (run option 3 at 1, every row's
# ground offset below 0): 3-D groups with battered outer rows, 3-D groups under a soil movement, or 2-D and 3-D
# groups under a lateral load (oblique in 3-D) without soil movement; their loads tagged with the family, the model,
# the symmetry and the first step. An unknown family, or -f with -x, is refused.
# A sweep of $1 inputs of the family alone on the stand-in front end, its summary in $work/$family.txt.
sweep_family() {
  "$top/scripts/sweep_groups.sh" -b "$work/front-end" -f "$family" -n "$1" -j 1 -o "$work/$family" >"$work/$family.txt"
}
# A family's sweep ended well: its own checks (status $1), the sweep's exit status $2, and its summary's first line
# matching $3.
family_ran() {
  if [[ $1 -ne 0 || $2 -ne 0 ]] || ! grep -q "$3" "$work/$family.txt"; then
    printf 'family %s: sweep exit %d\n' "$family" "$2"
    head -3 "$work/$family.txt"
    exit 1
  fi
}
for family in battered-cap soil-cap buried-cap; do
  sweep_family 3
  rc=$?
  python3 - "$work/$family" "$family" <<'PYTHON'
import glob, sys
folder, family = sys.argv[1:]
faults = []
for path in sorted(glob.glob(f"{folder}/inputs/*.in")):
    lines = open(path).read().splitlines()
    model = lines[3].split()[1]
    if lines[3].split()[2] != "1" or model not in (("2", "3") if family == "buried-cap" else ("3",)):
        faults.append(f"{path}: run options {lines[3]}")
    rows = lines.index("PILE ROWS")
    places = [lines[rows + 2 + 3 * k + 2].split() for k in range(int(lines[rows + 1]))]
    # The ground offset of a row: the last value of its place record (2-D: the fourth, 3-D: the seventh).
    if not all(len(p) == (7 if model == "3" else 4) and float(p[-1]) < 0 for p in places):
        faults.append(f"{path}: a row's ground not above its head")
    battered = model == "3" and any(float(p[4]) < 90 for p in places)
    moving = lines[lines.index("SOIL MOVEMENT SETS") + 1] != "0"
    load = [float(v) for v in lines[lines.index("CASE 1: AXIAL-LOAD VARIATION OFF") + 6].split()]
    lateral = load[1] != 0 and (load[3] != 0) == (model == "3")
    expected = {"battered-cap": (True, False), "soil-cap": (False, True)}
    if family in expected and (battered, moving) != expected[family] or \
            family == "buried-cap" and (moving or not lateral):
        faults.append(f"{path}: battered {battered}, soil movement {moving}, load {load}")
for row in open(f"{folder}/loads.tsv").read().splitlines()[1:]:
    tags = row.split("\t")[3].split("|")
    models = ("2-D", "3-D") if family == "buried-cap" else ("3-D",)
    if tags[0] != family or tags[1] not in models or tags[2] not in ("symmetric", "non-symmetric") or \
            not any(t.startswith("first step ") for t in tags):
        faults.append(f"tags {tags}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PYTHON
  family_ran $? "$rc" "^seed 1, 3 inputs (family $family), 6 loads"
done
# The torsion families: symmetric 3-D groups under a torsion, alone or with small other loads, and stiffness
# estimations by degree of freedom whose twin (-no-torsion) has no torsion and so no level of degree of freedom 4.
# With the front end given, it reads every input whole (the analyses skipped: status 9 on each load, exit 0).
for family in torsion stiffness; do
  sweep_family 2
  rc=$?
  python3 - "$work/$family" "$family" <<'PYTHON'
import glob, sys
folder, family = sys.argv[1:]
faults = []
for path in sorted(glob.glob(f"{folder}/inputs/*.in")):
    lines = open(path).read().splitlines()
    name = "STIFFNESS BY DEGREE OF FREEDOM" if family == "stiffness" else "CASE 1: AXIAL-LOAD VARIATION OFF"
    load = [float(v) for v in lines[lines.index(name) + 6].split()]
    rows = lines.index("PILE ROWS")
    heads = {tuple(float(v) for v in lines[rows + 2 + 3 * k + 2].split()[1:3]) for k in range(int(lines[rows + 1]))}
    twin = path.endswith("-no-torsion.in")
    if lines[3].split()[1] != "3" or any((-y, -z) not in heads or (z, y) not in heads for y, z in heads) or \
            (load[5] == 0) != twin or load[6:] != [0.0, 0.0, 0.0]:
        faults.append(f"{path}: run options {lines[3]}, heads {sorted(heads)}, load {load}")
for row in open(f"{folder}/loads.tsv").read().splitlines()[1:]:
    name, case, _, tags = row.split("\t")[:4]
    tags = tags.split("|")
    torsion_levels = case.startswith("1 DOF 4 ")
    if tags[0] != family or family == "torsion" and not {"pure torsion", "mixed torsion"} & set(tags) or \
            family == "stiffness" and (case != "1 TOTAL" and not torsion_levels and " DOF " not in case or
                                       torsion_levels and name.endswith("-no-torsion")):
        faults.append(f"{name} {case}: tags {tags}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PYTHON
  family_ran $? "$rc" "^seed 1, 2 inputs (family $family)"
  [[ -n $engine ]] || continue
  for input in "$work/$family"/inputs/*.in; do
    # The not-analysed flag of each case's print settings.
    sed -E 's/^(0 10 1\.0 0 0\.0 0\.0 [01]) 0 /\1 1 /' "$input" >"$work/read.in"
    rm -rf "$work/read"
    "$engine" "$work/read.in" -o "$work/read" >"$work/read.console" 2>&1
    rc=$?
    if [[ $rc -ne 0 ]] || grep -v "^ *LOAD CASE\|^ *9 ANALYSIS NOT PERFORMED" "$work/read/status.txt" | grep -q '^ *[0-9]'; then
      printf '%s: front end exit %d\n' "$input" "$rc"
      cat "$work/read.console" "$work/read/status.txt"
      exit 1
    fi
  done
done
# The held family: a moment about a horizontal axis or a lateral load, alone, the curve-extension option (run
# option 19) on or off; each load tagged with its kind and the option.
family=held
sweep_family 4
rc=$?
python3 - "$work/$family" <<'PYTHON'
import glob, sys
folder = sys.argv[1]
faults = []
for path in sorted(glob.glob(f"{folder}/inputs/*.in")):
    lines = open(path).read().splitlines()
    v, hy, mz, hz, my, mx = (float(x) for x in lines[lines.index("CASE 1: AXIAL-LOAD VARIATION OFF") + 6].split()[:6])
    moment, lateral = (my != 0) != (mz != 0) and hy == hz == 0, (hy != 0 or hz != 0) and my == mz == 0
    if lines[3].split()[18] not in ("0", "1") or v != 0 or mx != 0 or moment == lateral:
        faults.append(f"{path}: run options {lines[3]}, load {v, hy, mz, hz, my, mx}")
for row in open(f"{folder}/loads.tsv").read().splitlines()[1:]:
    tags = row.split("\t")[3].split("|")
    if tags[0] != "held" or not {"moment alone", "lateral alone"} & set(tags) or \
            not {"extension on", "extension off"} & set(tags):
        faults.append(f"tags {tags}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PYTHON
family_ran $? "$rc" "^seed 1, 4 inputs (family held), 8 loads"
for options in "-f none" "-f soil-cap -x"; do
  # shellcheck disable=SC2086
  "$top/scripts/sweep_groups.sh" -b "$work/front-end" $options -n 1 -o "$work/refused" >/dev/null 2>&1
  rc=$?
  if [[ $rc -ne 64 ]]; then
    printf 'options %s: exit %d, expected 64\n' "$options" "$rc"
    exit 1
  fi
done
