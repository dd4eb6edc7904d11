#!/usr/bin/env bash
# A sweep of the cap iterations over random pile groups: it writes random group inputs, runs each with the front
# end, and counts the loads that were not carried whole, by family. A load is carried whole when its status line
# reads "1 ANALYSIS COMPLETED", every load block of its case in detailed-results.txt balances (the pile-top
# forces, with an embedded cap's resistance, add up to the block's load within 1e-3: scripts/balance.py) and its
# piles hold the cap in every direction: a load whose warnings put every pile row past the end of its axial curve
# (in bearing or pull-out, its force dropped to nothing or held at the end's) is reported carried, not held, and
# counts with those not balanced. The
# loads not carried whole are: reported carried, not balanced (complete or carried in part, with a block out of
# balance or none at all: a state the piles do not carry, counted and listed apart); carried in part, balanced
# ("2 SOLUTION AT nn.nn %"); failed ("3 NO CONVERGENCE ON PILE CAP", any other status line, a run that did not end
# with status 0, a run killed at the time limit).
#
#   scripts/sweep_groups.sh [-b QUORL-BINARY] [-s SEED] [-n COUNT] [-x | -f FAMILY [-w]] [-j JOBS] [-l LIMIT] [-o OUTDIR] [-c LOADS]
#
#   -b  the front end to run (default build/release/quorl of this tree; build it first)
#   -s  seed of the random inputs (default 1); a seed gives the same inputs whatever the build, and a larger
#       count only adds inputs after those of a smaller one
#   -n  number of inputs (default 200); each holds two load cases, the same load with the axial-load variation
#       off (case 1) and on (case 2), so the sweep runs twice as many loads
#   -x  the extra families (below): the inputs of the seed without -x, with a soil movement on half the 3-D
#       groups and half the loads near or above capacity; a before and an after sweep use the same options
#   -f  one family alone in place of the mix (below): battered-cap, soil-cap, buried-cap, torsion, torsion-lateral,
#       stiffness, at-rest, plate or held; not with -x
#   -w  with -f torsion only: each input gNNNN has a twin gNNNN-no-torsion, the same input with the torsion at 0,
#       whose loads count as twins, not as torsion loads; summary.txt compares their run times (family torsion,
#       below); the inputs gNNNN are those of the sweep without -w
#   -j  runs at a time (default 3); each run is on one thread (OMP_NUM_THREADS=1 unless set)
#   -l  time limit of one run in seconds (default 300)
#   -o  output folder (default build/sweep of this tree); emptied first when it holds an earlier sweep, refused
#       when it holds anything else
#   -c  the loads.tsv of an earlier sweep with the same seed (another build): the loads carried whole there and
#       not here, and the other way round, are counted and listed; the script then exits with 1 when a load
#       carried whole there is not carried whole here (a load reported carried, not balanced, is not carried)
#
# Families: 2-D groups (rows in the plane, several piles out of plane) and 3-D groups, symmetric about the cap
# origin or not; close 2-D groups (3 rows of 3 piles at 2.5 to 4.5 ft); 3 x 3 groups whose outer rows are
# battered inward or outward under a vertical load, mostly with the reduction factors by load direction on
# (run option 8). Each input draws its unit system, pile (steel pipe or bored concrete), soil (soft clay, stiff
# clay, sand), head fixity, embedded cap or not, run option 8, the load (vertical only, or with lateral components
# and moments, now and then cyclic), the first load step (1.0 down to 0.1) and the minimum step, and in 2-D a
# uniform or shallow soil movement or none.
# The vertical load is a fraction (0.12 to 0.4) of the group's axial capacity as estimated here from the soil
# (alpha method in clay, beta method in sand), at the origin of a symmetric group and near the piles' centroid in
# a non-symmetric one; the lateral load a fraction of a rough lateral capacity (halved for pinned heads).
# With -x, each 3-D group is under a soil movement with a chance of one half (uniform or shallow, 1 to 30 mm in a
# horizontal direction drawn at random), and each load with a chance of one half is near or above capacity: the
# vertical load 0.8 to 1.3 of the estimated axial capacity, or the lateral load 0.8 to 1.3 of the estimated lateral
# one; these draws come from a random stream of their own, so an input with -x is the input of the same seed
# and number without -x, with the extra movement or load level (the families "near or above capacity" and
# "within capacity" tell them apart).
# With -f, every input is of one family, drawn from a random stream of its own (an input of -f is no input of the
# mix); all are groups whose cap is embedded and buried (the rows' ground between a half and the whole of the
# cap's thickness above the pile heads, so that the soil resists the cap), the load applied at the cap's top, the
# first load step 1.0, 0.5, 0.25, 0.1 or 0.05 with equal chances and the minimum step 0.01:
#   battered-cap: 3 x 3, 3 x 4 or 4 x 3 pipes (rows along Y by piles along Z) whose outer rows along Y are battered
#     3 to 15 degrees inward or outward, under a vertical load at 0.15 to 0.45 of the estimated axial capacity;
#     symmetric (both outer rows battered, the load at the origin) or non-symmetric ("eccentric load": the load
#     0.1 to 0.35 of the half-width off the origin along Y, half the time along Z too; "one row battered": one
#     outer row battered, the load at the origin); run option 8 on with a chance of 0.8.
#   soil-cap: the mix's 3-D groups of vertical piles (symmetric or not) under a soil movement of 1 to 30 mm in a
#     horizontal direction drawn at random, uniform or shallow (down to 0.3 to 0.6 of the pile length) with equal
#     chances, and a load within capacity: vertical at 0.1 to 0.45 of the estimated axial capacity, half the time
#     with lateral components as in the mix (and so moments about the heads).
#   buried-cap: no soil movement and a lateral load that the soil at the cap resists: half 2-D, half 3-D groups of
#     the mix's vertical piles (symmetric or not), and one 3-D group in three a battered-cap layout (symmetric or
#     not, inward or outward, pipes); the lateral load in the plane in 2-D, oblique in 3-D (10 to 80 degrees off Y
#     in a quadrant drawn at random) with a torsion one time in four (0.1 to 0.3 of the lateral load times the
#     larger half-width), at 0.1 to 0.4 of the estimated lateral capacity as in the mix or, one time in five, near
#     it (0.8 to 1.0); the vertical load at 0.1 to 0.4 of the estimated axial capacity; units, soil, head fixity
#     and run option 8 as the mix draws them.
#   torsion: no battered piles and no soil movement; 3-D groups symmetric about the origin on both axes (2 x 2,
#     3 x 3, 3 x 3 without its centre pile, its corners and centre, 3 x 4, 4 x 4, at 2.5 to 4 diameters), their cap
#     embedded and buried as above or no cap model (run option 3 at 0) with equal chances, in soft clay, stiff clay,
#     sand, or soft clay over sand (below 0.2 to 0.5 of the pile length); units, pile and head fixity as the mix
#     draws them, run option 8 on or off with equal chances. The load, at the origin: a torsion (a moment about X)
#     at 0.05 to 0.3, 0.3 to 0.7 or 0.7 to 1.0 of the estimated torsional capacity (a head's lateral capacity, as
#     in the mix, times its distance from the origin, summed), alone ("pure torsion") or half the time ("mixed
#     torsion") with one or more of: a vertical load at 0.1 to 0.4 of the estimated axial capacity; lateral loads
#     that give each head 0.05 to 0.2 of the lateral force the torsion gives a corner pile (shared out as an elastic
#     cap shares it); moments about Y and Z that give a corner pile an axial force of 0.05 to 0.2 of that force.
#     With -w, each input gNNNN has a twin gNNNN-no-torsion, the same without the torsion (a pure torsion's twin
#     carries no load), so that -n 40 writes 80 inputs; the twin's loads are labelled "twin without torsion" in
#     place of the torsion's kind and level ("pure torsion", "torsion 0.3 to 0.7 of capacity") and are left out of
#     the combinations. summary.txt compares their run times, as for stiffness: the totals, the median and the
#     largest ratio of an input's time to its twin's, and how many ratios are above 2 and above 4.
#   torsion-lateral: the groups of torsion under a torsion alone at its three levels, with a lateral load of none
#     ("lateral none"), 0.1 to 1 %, 1 to 3 % or 3 to 10 % of the torsion's force at the heads (the lateral force it
#     gives a corner pile times the piles; log-uniform in each band), along Y, along Z or in a direction drawn at
#     random; run option 8 on or off as torsion draws it.
#   stiffness: the groups of torsion under a stiffness estimation by degree of freedom (one case, analysis kind 1,
#     the first step 1.0), at the levels 0.5 and 1.0 or 0.25 and 1.0 of a load in all six components at the origin:
#     vertical at 0.1 to 0.4 of the estimated axial capacity, lateral at 0.1 to 0.4 of the lateral one in a
#     direction drawn at random, moments about Y and Z of that lateral load on 0.5 to 2 m, a torsion at 0.01 to
#     0.5 of the torsional capacity (log-uniform). Each input gNNNN has a twin gNNNN-no-torsion, the same without
#     the torsion, so that -n 40 writes 80 inputs and summary.txt compares their run times. The loads of such an
#     input are each level of each degree of freedom with a load, by its status line ("1 DOF 4 POINT 2": case 1,
#     degree of freedom 4, the torsion, second level), and the case's total load ("1 TOTAL"). A level prints no load
#     block: it is carried whole when its status line reads "1 ANALYSIS COMPLETED" and the load results.txt's
#     flexibility table prints for it is the level times the case's load of its degree of freedom to 4 significant
#     digits; complete with another load, it is carried in part ("LEVEL CARRIED nn.nn %", of the level's load); any
#     other status line (or none) is failed. The total load is judged as any other load, by its load block.
#   at-rest: loads that leave a degree of freedom of the cap at rest, at the origin, on groups symmetric about it:
#     the torsion family's 3-D layouts but its corners and centre, or 2-D rows (2 to 6 in the plane, as the mix draws
#     them), in soft clay, stiff clay or sand, a buried cap or none, units, pile, head fixity and run option 8 as
#     torsion draws them. The load ("zero load", "vertical 2-D", "vertical 3-D", "pure moment", "pure torsion"): all
#     zeros (2-D or 3-D); vertical alone at 0.3 to 1.4 of the estimated axial capacity; a moment alone about Y or Z
#     (2-D: in the plane) that gives the farthest piles an axial force of 0.1 to 1.0 of one pile's estimated axial
#     capacity; a torsion alone (3-D) at 0.05 to 1.0 of the torsional capacity. The pile tolerance is drawn
#     log-uniform from 1e-9 to 1e-5 of the pile diameter ("closure 1e-7 to 1e-6 of the diameter"). summary.txt
#     adds, per load block, the largest at-rest component of the cap's displacement over the moving one: under a
#     torsion the largest lateral translation over the turn times the farthest head's distance from the origin,
#     under a vertical load the largest rotation times that distance over the settlement; and lists the loads with
#     no vertical component whose run log (or, for a run's last case, the axial warning file) reads "APPARENT
#     FAILURE".
#   plate: a flexible cap (plate option 1) on 3 x 3, 3 x 4 or 4 x 3 pipes, vertical or with battered outer rows as
#     battered-cap draws them, no embedded cap; the plate input gNNNN.pin beside the input (6 x 6 8-node elements
#     over the cap, concrete or a thousand times stiffer) carries the cap's weight as a pressure and the column at the
#     centre or off it, the whole 0.15 to 0.45, 0.8 to 1.3 or 1.3 to 4.5 of the estimated axial capacity, with the
#     first increment 1, 0.25, 0.1 or 0.05; a soil movement three times in ten; the curve-extension option on or off.
#     A load is judged by the load block the plate run prints, the plate's loads at the ratio reached.
#   held: a moment alone about a horizontal axis or a lateral load alone, at the origin, at 0.3 to 1.5 of capacity,
#     on the groups of at-rest (2-D rows or 3-D layouts, a buried cap or none), heads pinned or fixed with equal
#     chances, the curve-extension option (run option 19) on or off with equal chances, the first step 1.0, 0.5,
#     0.25 or 0.1: the loads that can carry every pile past the end of its axial curve. The moment gives the
#     farthest piles an axial force of that share of one pile's estimated axial capacity (as at-rest draws it), the
#     lateral load that share of the heads' estimated lateral capacity (2-D: in the plane; 3-D: in a direction drawn
#     at random).
# The families of their loads (loads.tsv, summary.txt) tell symmetric from non-symmetric groups and the first
# steps apart, with the layout, the batter's sense and size ("vertical piles" when none), the load's level ("load
# 0.30 to 0.45 of capacity", "lateral 0.8 to 1.0 of capacity"), 2-D from 3-D groups, the torsion and the
# movement's kind and size; summary.txt's combinations count them by symmetry and first step.
#
# OUTDIR holds inputs/ (every input), loads.tsv (one line per load: its families, outcome and the wall time in
# seconds of its input's run), failed/ (the inputs with a load not carried whole, each with its run folder, for
# re-runs) and summary.txt, which is also printed:
# the counts per family (loads not carried whole, of them reported carried and not balanced, carried in part and
# failed; with the variation off and on), the counts per outcome, the loads reported carried and not balanced
# with the unbalance of each block, and one line per load not carried whole with its outcome, the load over the
# capacity of the generated load-settlement curves (the largest load of plot.txt's compression branch times the
# number of piles), the last convergence measures of the run log and how the cap iterations ended (a cycle of the
# rotation at round-off, ErrRot 2; another period-2 cycle; a divergence).
# A failed input is re-run as it stands: build/release/quorl OUTDIR/failed/g0012.in -o /tmp/g0012
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
root=$PWD

bin=$root/build/release/quorl
seed=1
count=200
jobs=3
limit=300
out=$root/build/sweep
earlier=
extra=0
family=
twins=0
while getopts "b:s:n:xf:wj:l:o:c:" opt; do
  case $opt in
    b) bin=$OPTARG ;;
    s) seed=$OPTARG ;;
    n) count=$OPTARG ;;
    j) jobs=$OPTARG ;;
    l) limit=$OPTARG ;;
    o) out=$OPTARG ;;
    c) earlier=$OPTARG ;;
    x) extra=1 ;;
    f) family=$OPTARG ;;
    w) twins=1 ;;
    *)
      sed -n '11p' "$0" | sed 's/^#   //' >&2
      exit 64
      ;;
  esac
done
shift $((OPTIND - 1))
[[ $# -eq 0 ]] || { sed -n '11p' "$0" | sed 's/^#   //' >&2; exit 64; }
case $family in
  "" | battered-cap | soil-cap | buried-cap | torsion | torsion-lateral | stiffness | at-rest | plate | held) ;;
  *) echo "$0: no family $family (battered-cap, soil-cap, buried-cap, torsion, torsion-lateral, stiffness, at-rest, plate or held)" >&2; exit 64 ;;
esac
[[ -z $family || $extra -eq 0 ]] || { echo "$0: -f and -x do not go together" >&2; exit 64; }
[[ $twins -eq 0 || $family == torsion ]] || { echo "$0: -w (twins without the torsion) goes only with -f torsion" >&2; exit 64; }
[[ $bin == /* ]] || bin=$caller/$bin
[[ $out == /* ]] || out=$caller/$out
if [[ -n $earlier ]]; then
  [[ $earlier == /* ]] || earlier=$caller/$earlier
  [[ -f $earlier ]] || { echo "$0: no earlier loads.tsv at $earlier" >&2; exit 64; }
  earlier_copy=$(mktemp)
  trap 'rm -f "$earlier_copy"' EXIT
  cp "$earlier" "$earlier_copy"
  earlier=$earlier_copy
fi
[[ -x $bin ]] || { echo "$0: no front end at $bin (build it: cmake --build build/release --target quorl)" >&2; exit 69; }
command -v python3 >/dev/null || { echo "$0: needs python3" >&2; exit 69; }

if [[ -e $out && ! -f $out/inputs.tsv && -n $(ls -A "$out" 2>/dev/null) ]]; then
  echo "$0: $out is not empty and holds no earlier sweep; give another folder" >&2
  exit 64
fi
rm -rf "$out"
mkdir -p "$out/inputs" "$out/runs" "$out/failed"
out=$(cd "$out" && pwd)

# ---- Inputs ----
python3 - "$seed" "$count" "$out" "$extra" "$family" "$twins" <<'PYTHON'
import math, random, sys
from types import SimpleNamespace

seed, count, out, extra, family = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4] == "1", sys.argv[5]
twins = sys.argv[6] == "1"
# A family of its own (-f) draws from a stream of its own.
rng = random.Random(f"{family} {seed}" if family else seed)
# The draws of the extra families, apart: the draws of rng stay those of the inputs without them.
extra_rng = random.Random(f"extra families {seed}")

# Everything is drawn in SI (m, kN, kPa, mm for sections) and written in the input's units.
FT, IN = 0.3048, 0.0254
KN_LB, KNM_LBIN, KPA_PSI = 224.80894, 8850.7458, 1.0 / 6.8947573
KNM2_LBIN2 = 224.80894 / IN ** 2
KNM3_PCF, KPA_PSF, KNM3_PCI = 6.3658796, 20.885434, 1.0 / 271.44712


def real(x):
    s = f"{x:.7g}"
    return s if any(c in s for c in ".eEn") else s + ".0"


def line(*values):
    return " ".join(v if isinstance(v, str) else (str(v) if isinstance(v, int) else real(v)) for v in values)


def pick(weights):
    """A key of the dict weights, drawn by weight."""
    keys = list(weights)
    return rng.choices(keys, [weights[k] for k in keys])[0]


def section(kind, english):
    """Cross-section records and the pile's diameter (m), area of its tip (m2) and perimeter (m)."""
    if kind == "pipe":
        d = rng.choice([273.0, 324.0, 356.0, 406.0, 457.0, 508.0, 610.0])
        t = rng.choice([9.5, 12.7])
        di = d - 2 * t
        area = math.pi / 4 * (d * d - di * di)
        inertia = math.pi / 64 * (d ** 4 - di ** 4)
        e, g, fy = 2.0e8, 7.7e7, 250000.0
        gj = g * 2 * inertia * 1e-12
        mp = fy * (d ** 3 - di ** 3) / 6 * 1e-9
        shear = 0.4 * fy * area * 1e-6
        name = f"PIPE {d:g} X {t:g} MM"
        shape, kind_code, pile_kind = 1, 1, 1
        steel = (0, 0, t, 1, 0, 0)
    else:
        d = rng.choice([450.0, 600.0, 750.0, 900.0])
        di, t = 0.0, 0.0
        area = math.pi / 4 * d * d
        inertia = math.pi / 64 * d ** 4
        e = 3.0e7
        g = e / 2.4
        gj = g * 2 * inertia * 1e-12
        mp, shear = 0.0, 0.0
        name = f"BORED PILE {d:g} MM"
        shape, kind_code, pile_kind = 0, 0, 2
        steel = (0, 0, 0.0, 0, 0, 0)
    perimeter = math.pi * d
    if english:
        name = name.replace(" MM", " MM (IN)")
        l, a, i4 = 1 / 25.4, 1 / 645.16, 1 / 25.4 ** 4
        dims = (d * l, di * l)
        props = (g * KPA_PSI, area * a, inertia * i4, inertia * i4, 0.0, gj * KNM2_LBIN2, mp * KNM_LBIN,
                 shear * KN_LB, e * KPA_PSI, 0.0, perimeter * l, 0, mp * KNM_LBIN, shear * KN_LB, 0)
        steel = (steel[0], steel[1], steel[2] * l, steel[3], steel[4], steel[5])
    else:
        dims = (d, di)
        props = (g, area, inertia, inertia, 0.0, gj, mp, shear, e, 0.0, perimeter, 0, mp, shear, 0)
    records = [
        line(1, 1, shape, 0),
        f"'{name}'",
        line(dims[0], dims[1], 0.0, 0.0, 0.0, 0.0, 0.0, 0.0),
        line(*props),
        line(*steel),
        f"'{name}'" if kind == "pipe" else "NONE",
    ]
    return records, d / 1000, math.pi / 4 * (d / 1000) ** 2, perimeter / 1000, pile_kind


def soil_profile(kind):
    """Soil parameters in SI: unit weight (submerged), strength at the top and its gradient per m, friction angle,
    k, e50, and the soil-type code."""
    if kind == "soft clay":
        return dict(code=1, gamma=rng.uniform(6.0, 8.0), c0=rng.uniform(12.0, 30.0), cz=rng.uniform(0.8, 2.0),
                    phi=0.0, k=0.0, e50=0.02)
    if kind == "stiff clay":
        code = rng.choice([2, 3])
        return dict(code=code, gamma=rng.uniform(9.0, 10.0), c0=rng.uniform(70.0, 140.0), cz=rng.uniform(1.0, 4.0),
                    phi=0.0, k=136000.0 if code == 2 else 0.0, e50=rng.choice([0.005, 0.007]))
    return dict(code=4, gamma=rng.uniform(8.5, 10.5), c0=0.0, cz=0.0, phi=rng.uniform(30.0, 37.0),
                k=rng.choice([16300.0, 24400.0, 33900.0]), e50=0.0)


def axial_capacity(soil, d, tip_area, perimeter, depth, lower=None, interface=None):
    """A rough ultimate compression capacity of one pile (kN): side friction by slices, then the tip; with lower,
    the soil below the depth interface (m)."""
    side, n = 0.0, max(10, int(depth / 0.25))
    dz = depth / n
    top = soil
    for i in range(n):
        z = (i + 0.5) * dz
        soil = lower if lower is not None and z >= interface else top
        if soil["phi"] > 0:
            f = min(0.8 * soil["gamma"] * z * math.tan(math.radians(soil["phi"] - 5)), 100.0)
        else:
            c = soil["c0"] + soil["cz"] * z
            alpha = 1.0 if c <= 25 else (0.5 if c >= 70 else 1.0 - 0.5 * (c - 25) / 45)
            f = alpha * c
        side += f * perimeter * dz
    if soil["phi"] > 0:
        phi = math.radians(soil["phi"])
        nq = math.exp(math.pi * math.tan(phi)) * math.tan(math.pi / 4 + phi / 2) ** 2
        q = min(nq * soil["gamma"] * depth, 10000.0)
    else:
        q = 9 * (soil["c0"] + soil["cz"] * depth)
    return side + q * tip_area


def lateral_capacity(soil, d):
    """A rough lateral capacity of one pile head (kN), from the soil of the top five diameters."""
    if soil["phi"] > 0:
        kp = math.tan(math.radians(45 + soil["phi"] / 2)) ** 2
        return 1.5 * soil["gamma"] * kp * d * (5 * d) ** 2 / 2
    c = soil["c0"] + soil["cz"] * 2.5 * d
    return 9 * c * d * 3 * d


def group(kind, d, rows_2d=(2, 3, 4, 5)):
    """Pile heads (Y, Z, batter sense along Y: 0 vertical, +1 tip toward +Y, -1 toward -Y) in m, a 2-D row's
    piles out of plane and their spacing, and whether the group is symmetric about the origin. A 2-D group's rows
    in the plane are drawn from rows_2d."""
    if kind == "close 2-D":
        s = rng.uniform(2.5, 4.5) * FT
        return [(-s, 0.0, 0), (0.0, 0.0, 0), (s, 0.0, 0)], [3, 3, 3], s, True
    if kind in ("2-D symmetric", "2-D non-symmetric"):
        rows = rng.choice(rows_2d)
        out_of_plane = rng.choice([1, 2, 3])
        spacing_out = rng.uniform(2.5, 5.0) * d
        if kind == "2-D symmetric":
            s = rng.uniform(2.5, 5.0) * d
            ys = [(i - (rows - 1) / 2) * s for i in range(rows)]
            counts = [out_of_plane] * rows
        else:
            ys = [0.0]
            for _ in range(rows - 1):
                ys.append(ys[-1] + rng.uniform(2.5, 6.0) * d)
            shift = rng.uniform(0.2, 0.8) * ys[-1]
            ys = [y - shift for y in ys]
            counts = [rng.choice([1, 2, 3]) for _ in range(rows)]
            if len(set(counts)) == 1 and rows > 1:
                counts[0] = counts[0] % 3 + 1
        return [(y, 0.0, 0) for y in ys], counts, spacing_out, kind == "2-D symmetric"
    if kind.startswith("3x3 battered"):
        s = rng.uniform(3.0, 4.0) * d
        sense = 1 if kind.endswith("inward") else -1
        heads = []
        for i in (-1, 0, 1):
            for j in (-1, 0, 1):
                heads.append((i * s, j * s, -i * sense))
        return heads, None, 0.0, True
    ny, nz = rng.choice([2, 3, 4]), rng.choice([2, 3])
    sy, sz = rng.uniform(2.5, 5.0) * d, rng.uniform(2.5, 5.0) * d
    heads = [((i - (ny - 1) / 2) * sy, (j - (nz - 1) / 2) * sz, 0) for i in range(ny) for j in range(nz)]
    if kind == "3-D non-symmetric":
        how = rng.choice(["missing", "shifted", "uneven"])
        if how == "missing":
            del heads[rng.randrange(len(heads))]
        elif how == "shifted":
            dy, dz = rng.uniform(0.3, 1.0) * sy, rng.uniform(0.0, 0.8) * sz
            heads = [(y + dy, z + dz, b) for y, z, b in heads]
        else:
            extra = rng.uniform(1.0, 2.5) * d
            heads = [(y + (extra if y > 0 else 0.0), z, b) for y, z, b in heads]
    return heads, None, 0.0, kind == "3-D symmetric"


KINDS = {"2-D symmetric": 4, "2-D non-symmetric": 3, "close 2-D": 2, "3-D symmetric": 3, "3-D non-symmetric": 2,
         "3x3 battered inward": 1, "3x3 battered outward": 1}

def draw_mix():
    """A group of the mix of families (with -x, of the extra ones too), drawn in the order the first sweeps drew
    it, so that a seed gives the inputs it always gave."""
    kind = pick(KINDS)
    model = 2 if "2-D" in kind else 3
    english = rng.random() < 0.5
    battered = kind.startswith("3x3")
    close = kind == "close 2-D"
    pile = "pipe" if (close or battered or rng.random() < 0.6) else "concrete"
    if close:
        english = True if rng.random() < 0.7 else english
    sec, d, tip_area, perimeter, pile_kind = section(pile, english)
    if close:
        # Small pipes only: three rows at 2.5 to 4.5 ft need piles well under the spacing.
        while d > 0.36:
            sec, d, tip_area, perimeter, pile_kind = section(pile, english)
    soil_kind = pick({"soft clay": 1, "stiff clay": 1, "sand": 1})
    soil = soil_profile(soil_kind)
    length = round(rng.uniform(max(10.0, 25 * d), max(14.0, 45 * d)) * 2) / 2
    heads, counts, spacing_out, symmetric = group(kind, d)
    batter_deg = rng.uniform(7.0, 14.0) if battered else 0.0
    cap_embedded = rng.random() < 0.3
    option8 = (1 if rng.random() < 0.8 else 0) if battered else (1 if rng.random() < 0.4 else 0)
    fixed = rng.random() < 0.75
    load_kind = "vertical" if (battered or rng.random() < 0.5) else "lateral"
    first_step = pick({1.0: 3, 0.5: 1, 0.25: 1, 0.1: 2})
    min_step = rng.choice([0.05, 0.01])
    if min_step > first_step:
        min_step = first_step
    movement = model == 2 and not close and rng.random() < 0.25
    movement_3d = extra and model == 3 and extra_rng.random() < 0.5
    near_capacity = extra and extra_rng.random() < 0.5
    cyclic = load_kind == "lateral" and rng.random() < 0.25

    npiles = sum(counts) if counts else len(heads)
    depth = length * math.cos(math.radians(batter_deg))
    q_pile = axial_capacity(soil, d, tip_area, perimeter, depth)
    v = rng.uniform(0.12, 0.4) * npiles * q_pile
    if near_capacity and load_kind == "vertical":
        v = extra_rng.uniform(0.8, 1.3) * npiles * q_pile
    hy = hz = torsion = 0.0
    ys = [y for y, _, _ in heads]
    zs = [z for _, z, _ in heads]
    half_y, half_z = max(max(ys) - min(ys), d) / 2, max(max(zs) - min(zs), d) / 2
    ex, ey, ez = 0.0, 0.0, 0.0
    if not symmetric:
        # Near the piles' centroid, not at the origin: no row takes far more than its share of the load.
        weights = counts if counts else [1] * len(heads)
        ey = sum(w * y for w, y in zip(weights, ys)) / sum(weights) + rng.uniform(-0.1, 0.1) * half_y
        if model == 3:
            ez = sum(zs) / len(zs) + rng.uniform(-0.1, 0.1) * half_z
    if load_kind == "lateral":
        h = rng.uniform(0.1, 0.4) * npiles * lateral_capacity(soil, d) * (1.0 if fixed else 0.5)
        if near_capacity:
            h = extra_rng.uniform(0.8, 1.3) * npiles * lateral_capacity(soil, d) * (1.0 if fixed else 0.5)
        angle = 0.0 if model == 2 else rng.uniform(0.0, math.pi / 2)
        hy, hz = h * math.cos(angle), h * math.sin(angle)
        ex = -rng.choice([0.0, 0.0, rng.uniform(0.5, 3.0)])
        if symmetric and rng.random() < 0.5:
            ey = rng.uniform(-0.3, 0.3) * half_y
    move = rng.uniform(0.005, 0.03) if movement else 0.0
    move_depth = rng.choice([depth + 2.0, rng.uniform(0.3, 0.6) * depth])
    move_y, move_z = 1.0, 0.0
    if movement_3d:
        movement = True
        move = math.exp(extra_rng.uniform(math.log(0.001), math.log(0.03)))
        angle = extra_rng.uniform(0.0, 2 * math.pi)
        move_y, move_z = math.cos(angle), math.sin(angle)

    cap_length = (max(ys) - min(ys)) + d + 1.0
    if model == 2:
        cap_width = (max(counts) - 1) * spacing_out + d + 1.0
    else:
        cap_width = (max(zs) - min(zs)) + d + 1.0
    cap_thickness = rng.choice([1.0, 1.2, 1.5])
    soil_bottom = depth + rng.uniform(3.0, 8.0)
    ground = 0.0  # the ground at the pile heads: an embedded cap stands above it

    families = [
        kind,
        f"{model}-D",
        "symmetric" if symmetric else "non-symmetric",
        "English" if english else "SI",
        soil_kind,
        pile,
        "fixed heads" if fixed else "pinned heads",
        "embedded cap" if cap_embedded else "no cap",
        f"option 8 = {option8}",
        f"{load_kind} load",
        f"first step {first_step:g}",
        f"minimum step {min_step:g}",
        ("soil movement" if movement else "no soil movement") if model == 2 or extra else "",
        "cyclic" if cyclic else "static",
        "symmetric group, vertical load" if symmetric and load_kind == "vertical" and not movement else "",
    ]
    if extra:
        families.append("near or above capacity" if near_capacity else "within capacity")
    return SimpleNamespace(**locals())


FIRST_STEPS = [1.0, 0.5, 0.25, 0.1, 0.05]


def buried_cap(heads, d, counts=None, spacing_out=0.0):
    """The cap of a group buried below the ground: its plan, thickness and the ground offset of the rows (the
    ground between a half and the whole of the thickness above the pile heads). A 2-D group gives its rows' pile
    counts and their spacing out of plane."""
    ys = [y for y, _, _ in heads]
    zs = [z for _, z, _ in heads]
    cap_thickness = rng.choice([1.0, 1.2, 1.5])
    ground = -rng.uniform(0.5, 1.0) * cap_thickness
    width = (max(counts) - 1) * spacing_out if counts else max(zs) - min(zs)
    return (max(ys) - min(ys)) + d + 1.0, width + d + 1.0, cap_thickness, ground


def buried_cap_tags(english, soil_kind, pile, fixed, option8):
    """The families of a group of -f that are drawn as the mix draws them."""
    return ["English" if english else "SI", soil_kind, pile, "fixed heads" if fixed else "pinned heads",
            "embedded cap", f"option 8 = {option8}"]


def battered_layout(d):
    """The piles of a 3 x 3, 3 x 4 or 4 x 3 group (rows along Y by piles along Z) whose outer rows along Y are
    battered inward or outward: its shape, row counts and spacings, the batter's sense, the layout (symmetric: both
    outer rows battered; "eccentric load": both, the load to be put off the origin; "one row battered") and the
    pile heads."""
    shape = rng.choice(["3 x 3", "3 x 4", "4 x 3"])
    ny, nz = int(shape[0]), int(shape[-1])
    sy, sz = rng.uniform(2.5, 5.0) * d, rng.uniform(2.5, 5.0) * d
    sense_word = rng.choice(["inward", "outward"])
    sense = 1 if sense_word == "inward" else -1
    layout = pick({"symmetric": 2, "eccentric load": 1, "one row battered": 1})
    battered_rows = [0, ny - 1] if layout != "one row battered" else [rng.choice([0, ny - 1])]
    heads = []
    for i in range(ny):
        # The row at -Y battered inward has its tips toward +Y.
        b = (sense if i == 0 else -sense) if i in battered_rows else 0
        heads += [((i - (ny - 1) / 2) * sy, (j - (nz - 1) / 2) * sz, b) for j in range(nz)]
    return shape, ny, nz, sy, sz, sense_word, layout, heads


def eccentric_load(ny, nz, sy, sz):
    """The point (Y, Z) of an eccentric load on a battered layout: 0.1 to 0.35 of the half-width off the origin
    along Y, half the time along Z too."""
    ey = rng.choice([-1, 1]) * rng.uniform(0.1, 0.35) * (ny - 1) * sy / 2
    ez = rng.choice([0.0, rng.choice([-1, 1]) * rng.uniform(0.1, 0.35) * (nz - 1) * sz / 2])
    return ey, ez


def pipes_in_soil():
    """The draws of a group of steel pipes in one soil: the unit system, the section (its records, diameter, tip
    area, perimeter and kind), the soil and the pile length."""
    english = rng.random() < 0.5
    sec, d, tip_area, perimeter, pile_kind = section("pipe", english)
    soil_kind = pick({"soft clay": 1, "stiff clay": 1, "sand": 1})
    soil = soil_profile(soil_kind)
    length = round(rng.uniform(max(10.0, 25 * d), max(14.0, 45 * d)) * 2) / 2
    return english, sec, d, tip_area, perimeter, pile_kind, soil_kind, soil, length


def draw_battered_cap():
    """A 3-D group of 3 x 3, 3 x 4 or 4 x 3 pipes whose outer rows along Y are battered (3 to 15 degrees, inward
    or outward), under a buried cap and a vertical load at 0.15 to 0.45 of the estimated axial capacity, applied
    at the cap's top: symmetric (both outer rows battered, the load at the origin) or not (the load eccentric, or
    one outer row battered)."""
    kind = "battered-cap"
    model = 3
    pile = "pipe"
    english, sec, d, tip_area, perimeter, pile_kind, soil_kind, soil, length = pipes_in_soil()
    shape, ny, nz, sy, sz, sense_word, layout, heads = battered_layout(d)
    symmetric = layout == "symmetric"
    counts, spacing_out = None, 0.0
    batter_deg = rng.uniform(3.0, 15.0)
    cap_embedded = True
    option8 = 1 if rng.random() < 0.8 else 0
    fixed = rng.random() < 0.75
    load_kind = "vertical"
    first_step = rng.choice(FIRST_STEPS)
    min_step = 0.01
    movement, cyclic = False, False

    npiles = len(heads)
    depth = length * math.cos(math.radians(batter_deg))
    q_pile = axial_capacity(soil, d, tip_area, perimeter, depth)
    level = rng.uniform(0.15, 0.45)
    v = level * npiles * q_pile
    hy = hz = torsion = 0.0
    cap_length, cap_width, cap_thickness, ground = buried_cap(heads, d)
    ex, ey, ez = -cap_thickness, 0.0, 0.0
    if layout == "eccentric load":
        ey, ez = eccentric_load(ny, nz, sy, sz)
    move, move_depth, move_y, move_z = 0.0, 0.0, 1.0, 0.0
    soil_bottom = depth + rng.uniform(3.0, 8.0)

    families = [
        kind,
        "3-D",
        "symmetric" if symmetric else "non-symmetric",
        "" if symmetric else layout,
        shape,
        f"battered {sense_word}",
        "batter 3 to 9 degrees" if batter_deg < 9.0 else "batter 9 to 15 degrees",
        *buried_cap_tags(english, soil_kind, pile, fixed, option8),
        "vertical load",
        "load 0.15 to 0.30 of capacity" if level < 0.3 else "load 0.30 to 0.45 of capacity",
        f"first step {first_step:g}",
        f"minimum step {min_step:g}",
        "static",
        "symmetric group, vertical load" if symmetric else "",
    ]
    return SimpleNamespace(**locals())


def soil_movement(depth):
    """A soil movement of 1 to 30 mm (log-uniform) in a horizontal direction drawn at random, uniform or shallow (down
    to 0.3 to 0.6 of the pile length) with equal chances: its size, whether shallow, its depth and direction."""
    move = math.exp(rng.uniform(math.log(0.001), math.log(0.03)))
    shallow = rng.random() < 0.5
    move_depth = rng.uniform(0.3, 0.6) * depth if shallow else depth + 2.0
    angle = rng.uniform(0.0, 2 * math.pi)
    return move, shallow, move_depth, math.cos(angle), math.sin(angle)


def draw_soil_cap():
    """A 3-D group of vertical piles (symmetric or not, as the mix draws them) under a buried cap and a soil
    movement (uniform or shallow, 1 to 30 mm in a horizontal direction), with a load within capacity applied at or
    above the cap's top: vertical at 0.1 to 0.45 of the estimated axial capacity, half the time with lateral
    components as in the mix."""
    kind = "soil-cap"
    model = 3
    english = rng.random() < 0.5
    pile = "pipe" if rng.random() < 0.6 else "concrete"
    sec, d, tip_area, perimeter, pile_kind = section(pile, english)
    soil_kind = pick({"soft clay": 1, "stiff clay": 1, "sand": 1})
    soil = soil_profile(soil_kind)
    length = round(rng.uniform(max(10.0, 25 * d), max(14.0, 45 * d)) * 2) / 2
    heads, counts, spacing_out, symmetric = group(pick({"3-D symmetric": 3, "3-D non-symmetric": 2}), d)
    batter_deg = 0.0
    cap_embedded = True
    option8 = 1 if rng.random() < 0.4 else 0
    fixed = rng.random() < 0.75
    load_kind = "vertical" if rng.random() < 0.5 else "lateral"
    first_step = rng.choice(FIRST_STEPS)
    min_step = 0.01
    cyclic = load_kind == "lateral" and rng.random() < 0.25

    npiles = len(heads)
    depth = length
    q_pile = axial_capacity(soil, d, tip_area, perimeter, depth)
    level = rng.uniform(0.1, 0.45)
    v = level * npiles * q_pile
    cap_length, cap_width, cap_thickness, ground = buried_cap(heads, d)
    hy = hz = torsion = 0.0
    ys = [y for y, _, _ in heads]
    zs = [z for _, z, _ in heads]
    half_y, half_z = max(max(ys) - min(ys), d) / 2, max(max(zs) - min(zs), d) / 2
    ex, ey, ez = -cap_thickness, 0.0, 0.0
    if not symmetric:
        ey = sum(ys) / len(ys) + rng.uniform(-0.1, 0.1) * half_y
        ez = sum(zs) / len(zs) + rng.uniform(-0.1, 0.1) * half_z
    if load_kind == "lateral":
        h = rng.uniform(0.1, 0.4) * npiles * lateral_capacity(soil, d) * (1.0 if fixed else 0.5)
        angle = rng.uniform(0.0, math.pi / 2)
        hy, hz = h * math.cos(angle), h * math.sin(angle)
        ex -= rng.choice([0.0, 0.0, rng.uniform(0.5, 3.0)])
        if symmetric and rng.random() < 0.5:
            ey = rng.uniform(-0.3, 0.3) * half_y
    movement = True
    move, shallow, move_depth, move_y, move_z = soil_movement(depth)
    soil_bottom = depth + rng.uniform(3.0, 8.0)

    families = [
        kind,
        "3-D",
        "symmetric" if symmetric else "non-symmetric",
        *buried_cap_tags(english, soil_kind, pile, fixed, option8),
        f"{load_kind} load",
        "load 0.10 to 0.30 of capacity" if level < 0.3 else "load 0.30 to 0.45 of capacity",
        f"first step {first_step:g}",
        f"minimum step {min_step:g}",
        "shallow movement" if shallow else "uniform movement",
        "movement 1 to 5 mm" if move < 0.005 else "movement 5 to 30 mm",
        "cyclic" if cyclic else "static",
    ]
    return SimpleNamespace(**locals())


def draw_plate():
    """A 3-D group of 3 x 3, 3 x 4 or 4 x 3 pipes under a flexible cap (plate option 1), the cap a plate of 6 x 6
    8-node elements on the piles with its own loads (the plate input beside the input data file)."""
    kind = "plate"
    model = 3
    pile = "pipe"
    english, sec, d, tip_area, perimeter, pile_kind, soil_kind, soil, length = pipes_in_soil()
    battered = rng.random() < 0.5
    if battered:
        shape, ny, nz, sy, sz, sense_word, layout, heads = battered_layout(d)
        heads = [(y, z, b) for y, z, b in heads]
    else:
        shape = rng.choice(["3 x 3", "3 x 4", "4 x 3"])
        ny, nz = int(shape[0]), int(shape[-1])
        sy, sz = rng.uniform(2.5, 5.0) * d, rng.uniform(2.5, 5.0) * d
        sense_word, layout = "vertical", "vertical piles"
        heads = [((i - (ny - 1) / 2) * sy, (j - (nz - 1) / 2) * sz, 0) for i in range(ny) for j in range(nz)]
    batter_deg = rng.uniform(3.0, 15.0) if battered else 0.0
    symmetric = layout in ("symmetric", "vertical piles")
    counts, spacing_out = None, 0.0
    cap_embedded = False
    option8 = 0
    fixed = rng.random() < 0.75
    load_kind = "vertical"
    first_step = rng.choice([1.0, 0.25, 0.1, 0.05])
    min_step = 0.01
    cyclic = False
    extension = rng.random() < 0.5
    stiff_plate = rng.random() < 0.5

    npiles = len(heads)
    depth = length * math.cos(math.radians(batter_deg))
    q_pile = axial_capacity(soil, d, tip_area, perimeter, depth)
    band = pick({"within": 2, "near": 1, "above": 1})
    level = {"within": rng.uniform(0.15, 0.45), "near": rng.uniform(0.8, 1.3), "above": rng.uniform(1.3, 4.5)}[band]
    v = level * npiles * q_pile
    hy = hz = torsion = 0.0
    cap_length = (ny - 1) * sy + d + 1.0
    cap_width = (nz - 1) * sz + d + 1.0
    cap_thickness = rng.choice([1.0, 1.2, 1.5])
    ground = 0.0
    ex, ey, ez = 0.0, 0.0, 0.0
    off_centre = rng.random() < 0.5
    if off_centre:
        ey, ez = eccentric_load(ny, nz, sy, sz)
    # The cap's own weight as a pressure over it, the rest a column load at (ey, ez).
    self_weight = min(24.0 * cap_thickness * cap_length * cap_width, 0.5 * v)
    movement = rng.random() < 0.3
    move, shallow, move_depth, move_y, move_z = soil_movement(depth) if movement else (0.0, False, depth + 2.0, 1.0, 0.0)
    soil_bottom = depth + rng.uniform(3.0, 8.0)

    families = [
        kind,
        "3-D",
        "symmetric" if symmetric and not off_centre else "non-symmetric",
        shape,
        f"battered {sense_word}" if battered else "vertical piles",
        "off-centre column" if off_centre else "column at the centre",
        "English" if english else "SI",
        soil_kind,
        "fixed heads" if fixed else "pinned heads",
        "stiff plate" if stiff_plate else "concrete plate",
        f"curve extension {'on' if extension else 'off'}",
        {"within": "load 0.15 to 0.45 of capacity", "near": "load 0.8 to 1.3 of capacity",
         "above": "load 1.3 to 4.5 of capacity"}[band],
        f"first step {first_step:g}",
        ("shallow movement" if shallow else "uniform movement") if movement else "soil at rest",
    ]
    return SimpleNamespace(**locals())


def write_plate(name, g):
    """The plate input of a plate-family group beside its input data file: the cap as a plate of 6 x 6 8-node
    elements, its x along the group's Z and y along Y, the cap's weight a pressure on every element, the column a
    load at (ez, ey), a pile point at every head, in the run's internal units (m, kN or in, lb)."""
    ln = (lambda x: x / IN) if g.english else (lambda x: x)
    force = (lambda x: x * KN_LB) if g.english else (lambda x: x)
    stress = (lambda x: x * KPA_PSI) if g.english else (lambda x: x)
    a = b = 6
    x0, y0 = -g.cap_width / 2, -g.cap_length / 2
    dx, dy = g.cap_width / a, g.cap_length / b
    nodes, number = [], {}
    for m in range(2 * b + 1):
        for k in range(2 * a + 1 if m % 2 == 0 else a + 1):
            number[(m, k if m % 2 == 0 else 2 * k)] = len(nodes) + 1
            nodes.append((x0 + (k if m % 2 == 0 else 2 * k) * dx / 2, y0 + m * dy / 2))
    elements = []
    for j in range(b):
        for i in range(a):
            m, k = 2 * j, 2 * i
            elements.append([number[(m, k)], number[(m, k + 2)], number[(m + 2, k + 2)], number[(m + 2, k)],
                             number[(m, k + 1)], number[(m + 1, k + 2)], number[(m + 2, k + 1)], number[(m + 1, k)]])
    e = 3.0e10 if g.stiff_plate else 3.0e7
    pressure = g.self_weight / (g.cap_length * g.cap_width)
    text = [f"PLATE OF {name}", line(len(nodes), len(elements), 1, 8, 2, 0, 0, 0, len(elements), 0, 1, 0, 0, 0,
                                     len(g.heads), 1),
            line(g.first_step, 0.0, 1.0, g.min_step, 30, 1.0e-4)]
    text += [line(n + 1, n + 1, 1, *el) for n, el in enumerate(elements)]
    text += [line(n + 1, n + 1, ln(x), ln(y)) for n, (x, y) in enumerate(nodes)]
    text += [line(1, stress(e), 0.2, ln(g.cap_thickness))]
    # A pressure per unit area: force over length squared in the internal units.
    per_area = (lambda q: q * KN_LB * IN * IN) if g.english else (lambda q: q)
    text += [line(n + 1, 0.0, 0.0, -per_area(pressure), 0.0, 0.0, 0.0) for n in range(len(elements))]
    text += [line(ln(g.ez), ln(g.ey), 0.0, 0.0, -force(g.v - g.self_weight), 0.0, 0.0, 0.0)]
    text += [line(ln(z), ln(y)) for y, z, _ in g.heads]
    with open(f"{out}/inputs/{name}.pin", "w") as f:
        f.write("\n".join(text) + "\n")


def draw_buried_cap():
    """A group of vertical piles (half 2-D, half 3-D, symmetric or not, as the mix draws them; one 3-D group in
    three a battered layout as battered-cap draws it) under a buried cap, with no soil movement and a lateral load
    applied at or above the cap's top: in 3-D oblique (Y and Z components, the angle drawn at random), now and then
    with a torsion moment; in 2-D in the plane; the vertical load at 0.1 to 0.4 of the estimated axial capacity,
    the lateral one drawn as the mix draws it, near capacity (0.8 to 1.0) one time in five."""
    kind = "buried-cap"
    model = 2 if rng.random() < 0.5 else 3
    battered = model == 3 and rng.random() < 1 / 3
    english = rng.random() < 0.5
    pile = "pipe" if (battered or rng.random() < 0.6) else "concrete"
    sec, d, tip_area, perimeter, pile_kind = section(pile, english)
    soil_kind = pick({"soft clay": 1, "stiff clay": 1, "sand": 1})
    soil = soil_profile(soil_kind)
    length = round(rng.uniform(max(10.0, 25 * d), max(14.0, 45 * d)) * 2) / 2
    layout = ""
    if battered:
        shape, ny, nz, sy, sz, sense_word, layout, heads = battered_layout(d)
        symmetric = layout == "symmetric"
        counts, spacing_out = None, 0.0
        batter_deg = rng.uniform(3.0, 15.0)
    else:
        kinds = {"2-D symmetric": 4, "2-D non-symmetric": 3} if model == 2 else \
            {"3-D symmetric": 3, "3-D non-symmetric": 2}
        heads, counts, spacing_out, symmetric = group(pick(kinds), d)
        batter_deg = 0.0
    cap_embedded = True
    option8 = (1 if rng.random() < 0.8 else 0) if battered else (1 if rng.random() < 0.4 else 0)
    fixed = rng.random() < 0.75
    load_kind = "lateral"
    first_step = rng.choice(FIRST_STEPS)
    min_step = 0.01
    movement, cyclic = False, False

    npiles = sum(counts) if counts else len(heads)
    depth = length * math.cos(math.radians(batter_deg))
    q_pile = axial_capacity(soil, d, tip_area, perimeter, depth)
    level = rng.uniform(0.1, 0.4)
    v = level * npiles * q_pile
    cap_length, cap_width, cap_thickness, ground = buried_cap(heads, d, counts, spacing_out)
    ys = [y for y, _, _ in heads]
    zs = [z for _, z, _ in heads]
    half_y, half_z = max(max(ys) - min(ys), d) / 2, max(max(zs) - min(zs), d) / 2
    ex, ey, ez = -cap_thickness, 0.0, 0.0
    if layout == "eccentric load":
        ey, ez = eccentric_load(ny, nz, sy, sz)
    elif not symmetric and not battered:
        # Near the piles' centroid, as in the mix.
        weights = counts if counts else [1] * len(heads)
        ey = sum(w * y for w, y in zip(weights, ys)) / sum(weights) + rng.uniform(-0.1, 0.1) * half_y
        if model == 3:
            ez = sum(zs) / len(zs) + rng.uniform(-0.1, 0.1) * half_z
    near_capacity = rng.random() < 0.2
    lateral_level = rng.uniform(0.8, 1.0) if near_capacity else rng.uniform(0.1, 0.4)
    h = lateral_level * npiles * lateral_capacity(soil, d) * (1.0 if fixed else 0.5)
    if model == 3:
        # Oblique: 10 to 80 degrees off the Y axis in a quadrant drawn at random.
        angle = math.radians(rng.uniform(10.0, 80.0)) + rng.randrange(4) * math.pi / 2
        hy, hz = h * math.cos(angle), h * math.sin(angle)
    else:
        hy, hz = rng.choice([-1, 1]) * h, 0.0
    ex -= rng.choice([0.0, 0.0, rng.uniform(0.5, 3.0)])
    if symmetric and rng.random() < 0.5:
        ey = rng.uniform(-0.3, 0.3) * half_y
    # A torsion of 0.1 to 0.3 of the lateral load times the group's larger half-width, one 3-D load in four.
    twisted = model == 3 and rng.random() < 0.25
    torsion = rng.choice([-1, 1]) * rng.uniform(0.1, 0.3) * h * max(half_y, half_z) if twisted else 0.0
    move, move_depth, move_y, move_z = 0.0, 0.0, 1.0, 0.0
    soil_bottom = depth + rng.uniform(3.0, 8.0)

    families = [
        kind,
        f"{model}-D",
        "symmetric" if symmetric else "non-symmetric",
        f"battered {sense_word}" if battered else "vertical piles",
        layout if battered and not symmetric else "",
        shape if battered else "",
        ("batter 3 to 9 degrees" if batter_deg < 9.0 else "batter 9 to 15 degrees") if battered else "",
        *buried_cap_tags(english, soil_kind, pile, fixed, option8),
        "lateral load",
        ("oblique load, torsion" if twisted else "oblique load") if model == 3 else "in-plane load",
        "lateral 0.8 to 1.0 of capacity" if near_capacity else "lateral 0.1 to 0.4 of capacity",
        f"first step {first_step:g}",
        f"minimum step {min_step:g}",
        "no soil movement",
        "static",
    ]
    return SimpleNamespace(**locals())


TORSION_LAYOUTS = {"2 x 2": 1, "3 x 3": 2, "3 x 3 without centre": 1, "5 piles, corners and centre": 1, "3 x 4": 1,
                   "4 x 4": 1}
TORSION_SOILS = {"soft clay": 1, "stiff clay": 1, "sand": 1, "soft clay over sand": 1}


def torsion_group(kind, model=3, soils=TORSION_SOILS, layouts=TORSION_LAYOUTS):
    """A 3-D group symmetric about the origin on both axes, for a load turning it about X: the layout (of layouts:
    2 x 2 to 4 x 4, or the 3 x 3 without its centre pile, or its corners and centre) at 2.5 to 4 diameters, the
    soil (of soils: soft clay, stiff clay, sand, or soft clay over sand below 0.2 to 0.5 of the pile length), an
    embedded, buried cap or none, and the estimates the loads are drawn from: one pile's axial capacity, one head's
    lateral capacity, the group's torsional capacity (the heads' lateral capacity times their distance from the
    origin) and the lateral force a corner pile takes per unit of torsion (shared by the heads as an elastic cap
    shares it). With model 2, a 2-D group symmetric about the origin (2 to 6 rows in the plane, as group draws
    them) in place of the layout."""
    english = rng.random() < 0.5
    pile = "pipe" if rng.random() < 0.6 else "concrete"
    sec, d, tip_area, perimeter, pile_kind = section(pile, english)
    soil_kind = pick(soils)
    soil = soil_profile("soft clay" if soil_kind == "soft clay over sand" else soil_kind)
    length = round(rng.uniform(max(10.0, 25 * d), max(14.0, 45 * d)) * 2) / 2
    depth = length
    soil_bottom = depth + rng.uniform(3.0, 8.0)
    lower, interface = None, None
    layers = [(soil, 0.0, soil_bottom)]
    if soil_kind == "soft clay over sand":
        lower, interface = soil_profile("sand"), rng.uniform(0.2, 0.5) * depth
        layers = [(soil, 0.0, interface), (lower, interface, soil_bottom)]
    if model == 2:
        heads, counts, spacing_out, symmetric = group("2-D symmetric", d, (2, 3, 4, 5, 6))
        layout = f"{len(heads)} rows in the plane"
    else:
        layout = pick(layouts)
        s = rng.uniform(2.5, 4.0) * d
        ny, nz = (3, 3) if layout[0] == "5" else (int(layout[0]), int(layout[4]))
        heads = [((i - (ny - 1) / 2) * s, (j - (nz - 1) / 2) * s, 0) for i in range(ny) for j in range(nz)]
        if layout == "3 x 3 without centre":
            heads = [h for h in heads if h[:2] != (0.0, 0.0)]
        elif layout.startswith("5 piles"):
            heads = [h for h in heads if h[0] == 0.0 and h[1] == 0.0 or h[0] != 0.0 and h[1] != 0.0]
        counts, spacing_out, symmetric = None, 0.0, True
    centre = any(abs(y) < 1e-9 and abs(z) < 1e-9 for y, z, _ in heads)
    batter_deg = 0.0
    cap_embedded = rng.random() < 0.5
    if cap_embedded:
        cap_length, cap_width, cap_thickness, ground = buried_cap(heads, d, counts, spacing_out)
    else:
        ys = [y for y, _, _ in heads]
        cap_length = cap_width = max(ys) - min(ys) + d + 1.0
        if counts:
            cap_width = (max(counts) - 1) * spacing_out + d + 1.0
        cap_thickness, ground = 1.0, 0.0
    option8 = 1 if rng.random() < 0.5 else 0
    fixed = rng.random() < 0.75
    movement, cyclic = False, False
    move, move_depth, move_y, move_z = 0.0, 0.0, 1.0, 0.0
    ex = ey = ez = 0.0
    npiles = sum(counts) if counts else len(heads)
    q_pile = axial_capacity(soil, d, tip_area, perimeter, depth, lower, interface)
    h_pile = lateral_capacity(soil, d) * (1.0 if fixed else 0.5)
    radii = [math.hypot(y, z) for y, z, _ in heads]
    torsion_capacity = h_pile * sum(radii)
    corner_share = max(radii) / sum(r * r for r in radii)  # 1/m
    families = [
        kind,
        f"{model}-D",
        "symmetric",
        layout,
        "centre pile" if centre else "no centre pile",
        "embedded cap" if cap_embedded else "no cap",
        "English" if english else "SI",
        soil_kind,
        pile,
        "fixed heads" if fixed else "pinned heads",
        f"option 8 = {option8}",
    ]
    return SimpleNamespace(**locals())


def draw_torsion():
    """A symmetric group (torsion_group) under a torsion at 0.05 to 1.0 of its estimated torsional capacity, alone
    or with small other components at the origin: a vertical load at 0.1 to 0.4 of the estimated axial capacity,
    lateral loads that give each head 0.05 to 0.2 of the lateral force the torsion gives a corner pile, moments
    about Y and Z that give a corner pile an axial force of 0.05 to 0.2 of that force."""
    g = torsion_group("torsion")
    band = pick({"0.05 to 0.3": 1, "0.3 to 0.7": 1, "0.7 to 1.0": 1})
    low, high = (float(v) for v in band.split(" to "))
    torsion = rng.choice([-1, 1]) * rng.uniform(low, high) * g.torsion_capacity
    corner = abs(torsion) * g.corner_share  # kN
    v = hy = hz = my = mz = 0.0
    parts = []
    if rng.random() < 0.5:
        while not parts:
            if rng.random() < 0.6:
                v = rng.uniform(0.1, 0.4) * g.npiles * g.q_pile
                parts.append("with vertical load")
            if rng.random() < 0.5:
                hy = rng.choice([-1, 1]) * rng.uniform(0.05, 0.2) * corner * g.npiles
                hz = rng.choice([0.0, rng.choice([-1, 1]) * rng.uniform(0.05, 0.2) * corner * g.npiles])
                parts.append("with lateral load")
            if rng.random() < 0.4:
                ys = [y for y, _, _ in g.heads]
                # The moment about Y loads the heads axially along Z, that about Z along Y; the layouts are square.
                lever = sum(y * y for y in ys) / max(ys)
                my = rng.choice([-1, 1]) * rng.uniform(0.05, 0.2) * corner * lever
                mz = rng.choice([0.0, rng.choice([-1, 1]) * rng.uniform(0.05, 0.2) * corner * lever])
                parts.append("with moments")
    load_kind = "mixed torsion" if parts else "pure torsion"
    first_step = rng.choice(FIRST_STEPS)
    min_step = 0.01
    families = g.families + [load_kind, *parts, f"torsion {band} of capacity", f"first step {first_step:g}",
                             f"minimum step {min_step:g}"]
    g.__dict__.update((k, val) for k, val in locals().items() if k != "g")
    return g


def draw_torsion_lateral():
    """A symmetric group (torsion_group) under a torsion at 0.05 to 1.0 of its estimated torsional capacity with a
    lateral load of none or 0.1 to 10 % of the torsion's force at the heads (the lateral force it gives a corner pile
    times the piles), along Y, along Z or oblique."""
    g = torsion_group("torsion-lateral")
    band = pick({"0.05 to 0.3": 1, "0.3 to 0.7": 1, "0.7 to 1.0": 1})
    low, high = (float(v) for v in band.split(" to "))
    torsion = rng.choice([-1, 1]) * rng.uniform(low, high) * g.torsion_capacity
    force = abs(torsion) * g.corner_share * g.npiles  # kN
    share_band = pick({"none": 1, "0.1 to 1 %": 2, "1 to 3 %": 2, "3 to 10 %": 2})
    share = 0.0
    if share_band != "none":
        lo, hi = (float(v) / 100.0 for v in share_band.rstrip(" %").split(" to "))
        share = math.exp(rng.uniform(math.log(lo), math.log(hi)))
    direction = pick({"along Y": 1, "along Z": 1, "oblique": 1})
    angle = {"along Y": 0.0, "along Z": math.pi / 2}.get(direction, rng.uniform(0.0, 2 * math.pi))
    sense = rng.choice([-1, 1])
    hy, hz = sense * share * force * math.cos(angle), sense * share * force * math.sin(angle)
    v = my = mz = 0.0
    load_kind = "torsion with lateral load" if share else "pure torsion"
    first_step = rng.choice(FIRST_STEPS)
    min_step = 0.01
    families = g.families + [load_kind, f"lateral {share_band}", direction if share else "",
                             f"torsion {band} of capacity", f"first step {first_step:g}", f"minimum step {min_step:g}"]
    g.__dict__.update((k, val) for k, val in locals().items() if k != "g")
    return g


def draw_stiffness():
    """A symmetric group (torsion_group) under a stiffness estimation by degree of freedom at the levels 0.5 and
    1.0 or 0.25 and 1.0 of a load in all six components at the origin: vertical at 0.1 to 0.4 of the estimated
    axial capacity, lateral at 0.1 to 0.4 of the estimated lateral capacity in a direction drawn at random, moments
    about Y and Z of that lateral load on 0.5 to 2 m, and a torsion of 0.01 to 0.5 of the estimated torsional
    capacity (log-uniform)."""
    g = torsion_group("stiffness")
    levels = rng.choice([(0.5, 1.0), (0.25, 1.0)])
    v = rng.uniform(0.1, 0.4) * g.npiles * g.q_pile
    h = rng.uniform(0.1, 0.4) * g.npiles * g.h_pile
    angle = rng.uniform(0.0, 2 * math.pi)
    hy, hz = h * math.cos(angle), h * math.sin(angle)
    my, mz = (rng.choice([-1, 1]) * h * rng.uniform(0.5, 2.0) for _ in range(2))
    share = math.exp(rng.uniform(math.log(0.01), math.log(0.5)))
    torsion = rng.choice([-1, 1]) * share * g.torsion_capacity
    load_kind = "stiffness"
    first_step, min_step = 1.0, 0.01
    families = g.families + [f"levels {levels[0]:g} and {levels[1]:g}",
                             "torsion 0.01 to 0.1 of capacity" if share < 0.1 else "torsion 0.1 to 0.5 of capacity"]
    g.__dict__.update((k, val) for k, val in locals().items() if k != "g")
    return g


AT_REST_KINDS = {"zero load": 1, "vertical 2-D": 1, "vertical 3-D": 1, "pure moment": 1, "pure torsion": 1}
AT_REST_LAYOUTS = {"2 x 2": 1, "3 x 3": 1, "3 x 3 without centre": 1, "3 x 4": 1, "4 x 4": 1}
AT_REST_SOILS = {"soft clay": 1, "stiff clay": 1, "sand": 1}


def draw_at_rest():
    """A symmetric group (torsion_group: 2-D rows or 3-D layouts, in soft clay, stiff clay or sand) under a load at
    the origin that leaves a degree of freedom of the cap at rest: no load at all (2-D or 3-D); a vertical load
    alone at 0.3 to 1.4 of the estimated axial capacity; a moment alone about a horizontal axis (2-D: in the plane;
    3-D: about Y or Z) that gives the farthest piles an axial force of 0.1 to 1.0 of one pile's estimated axial
    capacity (shared as an elastic cap shares it); a torsion alone (3-D) at 0.05 to 1.0 of the estimated torsional
    capacity. The pile tolerance (the closure of the piles' deflections) is 1e-9 to 1e-5 of the pile diameter,
    log-uniform."""
    load_kind = pick(AT_REST_KINDS)
    if load_kind in ("zero load", "pure moment"):
        model = rng.choice([2, 3])
    else:
        model = 2 if load_kind == "vertical 2-D" else 3
    g = torsion_group("at-rest", model, AT_REST_SOILS, AT_REST_LAYOUTS)
    v = hy = hz = my = mz = torsion = 0.0
    parts = []
    if load_kind.startswith("vertical"):
        level = rng.uniform(0.3, 1.4)
        v = level * g.npiles * g.q_pile
        parts.append("vertical 0.3 to 0.8 of capacity" if level < 0.8 else "vertical 0.8 to 1.4 of capacity")
    elif load_kind == "pure moment":
        axis = "Z" if model == 2 else rng.choice(["Y", "Z"])
        # The moment about Z (in 2-D, in the plane) loads the heads axially along Y, that about Y along Z.
        arms = [z if axis == "Y" else y for y, z, _ in g.heads]
        weights = g.counts or [1] * len(arms)
        lever = sum(n * a * a for n, a in zip(weights, arms)) / max(abs(a) for a in arms)
        level = rng.uniform(0.1, 1.0)
        moment = rng.choice([-1, 1]) * level * g.q_pile * lever
        my, mz = (moment, 0.0) if axis == "Y" else (0.0, moment)
        parts += ["in-plane moment" if model == 2 else f"moment about {axis}",
                  "moment 0.1 to 0.5 of capacity" if level < 0.5 else "moment 0.5 to 1.0 of capacity"]
    elif load_kind == "pure torsion":
        level = rng.uniform(0.05, 1.0)
        torsion = rng.choice([-1, 1]) * level * g.torsion_capacity
        parts.append("torsion 0.05 to 0.5 of capacity" if level < 0.5 else "torsion 0.5 to 1.0 of capacity")
    first_step = rng.choice(FIRST_STEPS)
    min_step = 0.01
    closure = math.exp(rng.uniform(math.log(1e-9), math.log(1e-5)))  # of the pile diameter
    decade = min(math.floor(math.log10(closure)), -6)
    families = g.families + [load_kind, *parts, f"first step {first_step:g}",
                             f"closure 1e{decade} to 1e{decade + 1} of the diameter", f"minimum step {min_step:g}"]
    g.__dict__.update((k, val) for k, val in locals().items() if k != "g")
    return g


HELD_KINDS = {"moment alone": 1, "lateral alone": 1}


def draw_held():
    """A symmetric group (torsion_group: 2-D rows or 3-D layouts, in soft clay, stiff clay or sand, a buried cap or
    none), its heads pinned or fixed with equal chances, the curve-extension option on or off with equal chances,
    under a load alone at the origin at 0.3 to 1.5 of its estimated capacity: a moment about a horizontal axis
    (2-D: in the plane; 3-D: about Y or Z) that gives the farthest piles an axial force of that share of one pile's
    estimated axial capacity (shared as an elastic cap shares it), or a lateral load of that share of the heads'
    estimated lateral capacity (2-D: in the plane; 3-D: in a direction drawn at random)."""
    load_kind = pick(HELD_KINDS)
    model = rng.choice([2, 3])
    g = torsion_group("held", model, AT_REST_SOILS, AT_REST_LAYOUTS)
    fixed = rng.random() < 0.5
    h_pile = lateral_capacity(g.soil, g.d) * (1.0 if fixed else 0.5)
    extension = 1 if rng.random() < 0.5 else 0
    level = rng.uniform(0.3, 1.5)
    v = hy = hz = my = mz = torsion = 0.0
    if load_kind == "moment alone":
        axis = "Z" if model == 2 else rng.choice(["Y", "Z"])
        arms = [z if axis == "Y" else y for y, z, _ in g.heads]
        weights = g.counts or [1] * len(arms)
        lever = sum(n * a * a for n, a in zip(weights, arms)) / max(abs(a) for a in arms)
        moment = rng.choice([-1, 1]) * level * g.q_pile * lever
        my, mz = (moment, 0.0) if axis == "Y" else (0.0, moment)
        direction = "in-plane moment" if model == 2 else f"moment about {axis}"
    else:
        h = level * g.npiles * h_pile
        angle = 0.0 if model == 2 else rng.uniform(0.0, 2 * math.pi)
        sense = rng.choice([-1, 1]) if model == 2 else 1
        hy, hz = sense * h * math.cos(angle), h * math.sin(angle)
        direction = "in-plane lateral load" if model == 2 else "oblique lateral load"
    band = "0.3 to 0.7" if level < 0.7 else ("0.7 to 1.0" if level < 1.0 else "1.0 to 1.5")
    first_step = rng.choice([1.0, 0.5, 0.25, 0.1])
    min_step = 0.01
    heads_tag = "fixed heads" if fixed else "pinned heads"
    families = [heads_tag if f in ("fixed heads", "pinned heads") else f for f in g.families]
    families += [load_kind, direction, f"load {band} of capacity", f"extension {'on' if extension else 'off'}",
                 f"first step {first_step:g}", f"minimum step {min_step:g}"]
    g.__dict__.update((k, val) for k, val in locals().items() if k != "g")
    return g


def untwisted(g, torsion_families=()):
    """The twin of an input without its torsion (a stiffness input, or with -w a torsion input): its run time
    against the input's gives the cost of the torsion. The families of torsion_families, that count a load as a
    torsion load, are not the twin's."""
    families = [f for f in g.families if f not in torsion_families]
    return SimpleNamespace(**{**vars(g), "torsion": 0.0, "families": families + ["twin without torsion"]})


def write_input(name, g):
    """The input file of a drawn group, in its unit system."""
    ln = (lambda x: x / FT) if g.english else (lambda x: x)
    force = (lambda x: x * KN_LB) if g.english else (lambda x: x)
    moved = (lambda x: x / IN) if g.english else (lambda x: x)
    moment = (lambda x: x * KNM_LBIN) if g.english else (lambda x: x)
    tol = 1.0e-5 if g.english else 1.0e-6
    # The pile tolerance, in the inside length unit (in or m): the cap's unless the family draws a closure.
    pile_tol = g.closure * (g.d / IN if g.english else g.d) if hasattr(g, "closure") else tol

    text = [
        f"RANDOM GROUP {name} SEED {seed}: {g.kind.upper()}, {g.soil_kind.upper()}, {g.load_kind.upper()} LOAD",
        f"{g.npiles} PILES, {'ENGLISH' if g.english else 'SI'} UNITS, FIRST STEP {g.first_step:g}",
        "RUN OPTIONS",
        line(1 if g.english else 2, g.model, 1 if g.cap_embedded else 0, 1 if g.kind == "plate" else 0, 0, 0, 0,
             g.option8, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1 if getattr(g, "extension", False) else 0, 0, 0, 0, 0, 0),
        "PILE CAP",
        line(ln(g.cap_length), ln(g.cap_width), ln(g.cap_thickness), 0.0, 0.0, 0),
        *([line(0.0, 0.0, 6, 6, 3.0e7 * (KPA_PSI if g.english else 1.0), 0.2)] if g.kind == "plate" else []),
        "LOAD CASES",
    ]
    # A stiffness estimation is one case, at its levels; any other load two, the axial-load variation off and on.
    levels = getattr(g, "levels", ())
    cases = ((1, 0),) if levels else ((1, 0), (2, 1))
    text += [line(len(cases), 0, 0, 10, 0)]
    for case, variation in cases:
        text += [
            line(case, case, 0, 0 if g.cyclic else 1, 100 if g.cyclic else 0, 100, 100),
            line(tol, pile_tol, g.first_step, g.min_step),
            "STIFFNESS BY DEGREE OF FREEDOM" if levels else f"CASE {case}: AXIAL-LOAD VARIATION {'ON' if variation else 'OFF'}",
            line(0, 1, 1, 0, 0, 0, 0, 0) if levels else line(0, 0, 0, 0, 0, 0, 0, 0),
            line(0, 10, 1.0, 0, 0.0, 0.0, variation, 0, 0, 0, 0),
            "0",
            line(*([0] * 25)),
            "1",
            line(force(g.v), force(g.hy), moment(getattr(g, "mz", 0.0)), force(g.hz), moment(getattr(g, "my", 0.0)),
                 moment(g.torsion), ln(g.ex), ln(g.ey), ln(g.ez)),
            "0",
            str(len(levels)),
            *(line(level) for level in levels),
            "0",
        ]
        if g.movement:
            if g.model == 2:
                text += ["1", line(0, 0, 1, len(g.heads), 1, 1, 1.0, 0, 0.0)]
            else:
                text += ["1", line(0, 0, 1, len(g.heads), 1, 1, g.move_y, 1, g.move_z)]
        else:
            text += ["0"]
    text += ["LOAD COMBINATIONS", line(0, 0, 0, 10, 0), "DISTRIBUTED LOAD SETS", "0", "SOIL MOVEMENT SETS"]
    if g.movement:
        if g.move_depth >= g.depth:
            points = [(0.0, g.move), (g.soil_bottom, g.move)]
        else:
            points = [(0.0, g.move), (g.move_depth, g.move), (g.move_depth + 1.0, 0.0), (g.soil_bottom, 0.0)]
        text += ["1", str(len(points))] + [line(ln(z), moved(m)) for z, m in points]
    else:
        text += ["0"]
    text += ["PILE ROWS", str(len(g.heads))]
    head = 2 if g.fixed else 1
    for k, (y, z, sense) in enumerate(g.heads):
        if g.model == 2:
            text += [line(head, g.counts[k], 1, 0, 0, 0, 1), line(0.0, ln(g.spacing_out), 1.0, 1.0, 1.0),
                     line(0.0, ln(y), 0.0, ln(g.ground))]
        else:
            if sense == 0:
                alpha, beta = 0.0, 90.0
            else:
                alpha, beta = (0.0 if sense > 0 else 180.0), 90.0 - g.batter_deg
            text += [line(head, head, 1, 0, 0, 0, 0, 0, 1, 1), line(0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0),
                     line(0.0, ln(y), ln(z), alpha, beta, 0.0, ln(g.ground))]
    increments = min(100, max(40, int(round(g.length * 3))))
    text += ["PILE TYPES", "1", "1 1", line(increments, ln(g.length), g.pile_kind), line(0.0, ln(g.length), 1)]
    text += ["CROSS SECTIONS", "1"] + g.sec
    strength = KPA_PSF if g.english else 1.0
    layers = getattr(g, "layers", [(g.soil, 0.0, g.soil_bottom)])
    text += [f"SOIL LAYERS: {g.soil_kind.upper()}", str(len(layers))]
    for soil, top, bottom in layers:
        gamma = soil["gamma"] * (KNM3_PCF if g.english else 1.0)
        k = soil["k"] * (KNM3_PCI if g.english else 1.0)
        # Clay's strength rises from its value at the ground (c0) by cz a metre, whatever the layer's top.
        c_top, c_bottom = soil["c0"] + soil["cz"] * top, soil["c0"] + soil["cz"] * bottom
        text += [
            line(1, soil["code"]),
            line(ln(top), ln(bottom)),
            "2 9",
            line(gamma, c_top * strength, soil["phi"], k, 0.0, soil["e50"], 0.0, 0.0, 0.0),
            line(gamma, c_bottom * strength, soil["phi"], k, 0.0, soil["e50"], 0.0, 0.0, 0.0),
        ]
    text += [
        "ROWS WITH GENERATED LOAD-SETTLEMENT CURVES",
        "1",
        "1",
    ]
    if g.model == 3:
        text += ["ROWS WITH GENERATED TORQUE-ROTATION CURVES", "1", "1"]
    text += ["USER MOMENT-CURVATURE SETS", "0", "MOMENT-CURVATURE CURVES OF THE CROSS SECTIONS", "0",
             "CHARACTERISTIC POINTS OF THE MOMENT-CURVATURE CURVES", "0"]
    with open(f"{out}/inputs/{name}.in", "w") as f:
        f.write("\n".join(text) + "\n")
    if g.kind == "plate":
        write_plate(name, g)


DRAWS = {"": draw_mix, "battered-cap": draw_battered_cap, "soil-cap": draw_soil_cap, "buried-cap": draw_buried_cap,
         "torsion": draw_torsion, "torsion-lateral": draw_torsion_lateral, "stiffness": draw_stiffness, "at-rest": draw_at_rest, "plate": draw_plate,
         "held": draw_held}
DOFS = {1: "DOF 1, vertical", 2: "DOF 2, lateral Y", 3: "DOF 3, lateral Z", 4: "DOF 4, torsion",
        5: "DOF 5, moment Y", 6: "DOF 6, moment Z"}
rows_tsv = []
for number in range(1, count + 1):
    name = f"g{number:04d}"
    g = DRAWS[family]()
    inputs = [(name, g)]
    if family == "stiffness":
        inputs.append((f"{name}-no-torsion", untwisted(g)))
    elif twins:
        inputs.append((f"{name}-no-torsion", untwisted(g, (g.load_kind, f"torsion {g.band} of capacity"))))
    for name, g in inputs:
        write_input(name, g)
        families = [f for f in g.families if f]
        if family != "stiffness":
            for case, variation in ((1, "off"), (2, "on")):
                rows_tsv.append("\t".join([name, str(case), variation, real(g.npiles), "|".join(families)]))
            continue
        # Each level of each degree of freedom with a load, as status.txt names it, then the case's total load.
        for dof, tag in DOFS.items():
            if dof != 4 or g.torsion:
                for point, level in enumerate(g.levels, 1):
                    rows_tsv.append("\t".join([name, f"1 DOF {dof} POINT {point}", "off", real(g.npiles),
                                               "|".join(families + [tag, f"level {level:g}"])]))
        rows_tsv.append("\t".join([name, "1 TOTAL", "off", real(g.npiles), "|".join(families + ["total load"])]))

with open(f"{out}/inputs.tsv", "w") as f:
    f.write("\n".join(rows_tsv) + "\n")
PYTHON

# ---- Runs ----
export OMP_NUM_THREADS=${OMP_NUM_THREADS:-1}
export OMP_WAIT_POLICY=${OMP_WAIT_POLICY:-passive}
run_one() {
  local bin=$1 out=$2 limit=$3 name=$4 rc=0 start
  start=$(date +%s.%N)
  timeout "$limit" "$bin" "$out/inputs/$name.in" -o "$out/runs/$name" >"$out/runs/$name.console" 2>&1 || rc=$?
  echo "$start $(date +%s.%N)" | awk '{ printf "%.2f\n", $2 - $1 }' >"$out/runs/$name.time"
  echo "$rc" >"$out/runs/$name.rc"
}
export -f run_one
started=$(date +%s)
(cd "$out/inputs" && printf '%s\n' *.in) | sed 's/\.in$//' | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$bin" "$out" "$limit" {}
elapsed=$(($(date +%s) - started))

# ---- Outcomes and counts ----
python3 - "$out" "$seed" "$count" "$bin" "$elapsed" "$earlier" "$extra" "$root/scripts" "$family" <<'PYTHON' | tee "$out/summary.txt"
import math, os, re, shutil, sys
from collections import defaultdict

out, seed, count, binary, elapsed, earlier, extra = sys.argv[1:3] + [int(sys.argv[3])] + sys.argv[4:8]
sys.path.insert(0, sys.argv[8])
sweep_family = sys.argv[9]
import balance

WHOLE = "1 ANALYSIS COMPLETED"
UNBALANCED = "reported carried, not balanced: "
LEVEL_PART = "1 ANALYSIS COMPLETED, LEVEL CARRIED "


def kind_of(outcome):
    """The class of an outcome: carried whole (and balanced), reported carried but not balanced, carried in part
    (and balanced), or failed."""
    if outcome == WHOLE:
        return "whole"
    if outcome.startswith(UNBALANCED):
        return "not balanced"
    carried_part = outcome.startswith(LEVEL_PART) or re.fullmatch(r"2 SOLUTION AT.*", outcome)
    return "in part" if carried_part and "(exit" not in outcome else "failed"


def judge(outcome, errors):
    """The outcome of a load reported carried, from the unbalance of its case's load blocks (None: a block whose
    pile lines do not match the rows)."""
    if kind_of(outcome) == "failed":
        return outcome, None
    if errors and all(e is not None and e <= balance.LIMIT for e in errors):
        return outcome, errors
    if not errors:
        why = "no load block"
    elif any(e is None for e in errors):
        why = "a load block not read"
    else:
        why = f"unbalance {max(errors):.2e}"
    return f"{UNBALANCED}{outcome} ({why})", errors


def run_folder(name):
    """The folder holding a run's files: OUTDIR, or its work folder when the run did not complete."""
    base = f"{out}/runs/{name}"
    unfinished = f"{base}/unfinished-run"
    return unfinished if os.path.isdir(unfinished) else base


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def case_statuses(status_text):
    """The status line of each load case, by case number."""
    result, case = {}, None
    for text in status_text.splitlines():
        m = re.match(r"LOAD CASE :\s+(\d+)", text)
        if m:
            case = int(m.group(1))
            continue
        if text.startswith("LOAD COMB"):
            case = None
            continue
        m = re.match(r"\s+(\d+) (\S.*)", text)
        if m and case is not None:
            result[case] = " ".join((m.group(1) + " " + m.group(2)).split())
    return result


def level_statuses(status_text):
    """The status line of each level of a stiffness estimation, by its label "case DOF n POINT m"."""
    result, case, level = {}, None, None
    for text in status_text.splitlines():
        m = re.match(r"LOAD CASE :\s+(\d+)", text)
        d = re.match(r"\s+DOF :\s+(\d+) POINT :\s+(\d+)", text)
        s = re.match(r"\s+(\d+) (\S.*)", text)
        if m:
            case = int(m.group(1))
        if d:
            level = f"{case} DOF {d.group(1)} POINT {d.group(2)}"
            continue
        if s and level:
            result[level] = " ".join((s.group(1) + " " + s.group(2)).split())
        level = None
    return result


def level_loads(results_text):
    """The load each level of a stiffness estimation carried, by "DOF n POINT m", from the flexibility tables of
    results.txt (the first case's: the sweep writes one)."""
    result, dof = {}, None
    for text in results_text.splitlines():
        m = re.match(r"\s+DOF\s+:\s+(\d+) \((FORCE|MOMENT)", text)
        if m:
            dof = int(m.group(1))
            continue
        m = re.fullmatch(r"\s+(\d+)\s+(\S+)\s*", text)
        if m and dof is not None and f"DOF {dof} POINT {m.group(1)}" not in result:
            result[f"DOF {dof} POINT {m.group(1)}"] = balance.fortran_float(m.group(2))
        if "STIFFNESS ESTIMATION" in text:
            break
    return result


def stiffness_load(input_text):
    """The load of each degree of freedom (1 to 6: X, Y, Z, then the rotations about X, Y, Z) of a stiffness input
    and its levels, as written."""
    lines = input_text.splitlines()
    i = lines.index("STIFFNESS BY DEGREE OF FREEDOM")
    v, hy, mz, hz, my, mx = (float(x) for x in lines[i + 6].split()[:6])
    count = int(lines[i + 8])
    return [v, hy, hz, mx, my, mz], [float(x) for x in lines[i + 9:i + 9 + count]]


def level_outcome(label, status, carried, loads, levels):
    """The outcome of a level "case DOF n POINT m": carried whole when its status reads complete and the load it
    printed is the level times the case's load of its degree of freedom (to 4 significant digits); complete with
    another load is carried in part, at the percentage the printed load is of the level's."""
    _, _, dof, _, point = label.split()
    expected = levels[int(point) - 1] * loads[int(dof) - 1]
    if status != WHOLE:
        return status
    if carried is None:
        return f"{UNBALANCED}{status} (no load printed)"
    if abs(carried - expected) <= 5e-4 * abs(expected):
        return status
    return f"{LEVEL_PART}{100 * carried / expected:.2f} %"


def curve_capacity(plot_text):
    """The largest load of the compression branch (points 11 to 19) of the first generated curve."""
    lines = plot_text.splitlines()
    if not lines or "AXIAL LOAD-DISPLACEMENT" not in lines[0]:
        return None
    best = None
    for text in lines[3:22]:
        parts = text.split()
        if len(parts) == 3 and parts[0].isdigit() and 11 <= int(parts[0]) <= 19:
            best = max(best or 0.0, balance.fortran_float(parts[1]))
    return best


def last_measures(runtime_text, case):
    """The last step and the last ErrDsp and ErrRot lines of a case's cap iterations in the run log (of a level
    "case DOF n POINT m", its own; of "case TOTAL", the case's last analysis), and the kind of their ending: a cycle
    of the rotation at round-off (ErrRot 2 at the last two iterations), a period-2 cycle (the last two ErrDsp or
    ErrRot the same, above 1e-6), a divergence (the last attempt's TotDsp grown a hundredfold) or other."""
    number, *level = case.split()
    m = re.search(rf"LOAD CASE :\s+{number}\n(.*?)(?=LOAD CASE :|\Z)", runtime_text, re.S)
    if not m:
        return "", "no iterations"
    block = m.group(1)
    if level and level[0] == "DOF":
        # The level's attempts, the last solve of it (a level solved again is named again).
        starts = [s.end() for s in re.finditer(rf"DOF :\s+{level[1]} POINT :\s+{level[3]}\b.*\n", block)]
        if not starts:
            return "", "no iterations"
        block = re.split(r"\n\s*DOF :", block[starts[-1]:])[0]
    steps = re.findall(r"STEP\s+\d+, TCUR\s+(\S+), DTCUR\s+(\S+)", block)
    last = block[block.rfind("STEP"):] if steps else block
    dsp = [tuple(map(balance.fortran_float, v)) for v in re.findall(r"- ErrDsp\s+(\S+), IncDsp\s+(\S+), TotDsp\s+(\S+)", last)]
    rot = [tuple(map(balance.fortran_float, v)) for v in re.findall(r"- ErrRot\s+(\S+), IncRot\s+(\S+), TotRot\s+(\S+)", last)]
    parts = []
    if steps:
        tcur, dtcur = (balance.fortran_float(v) for v in steps[-1])
        parts.append(f"last step TCUR {tcur:g} DTCUR {dtcur:g}, {len(dsp)} iterations")
    if dsp:
        parts.append("ErrDsp " + "/".join(f"{e:.3g}" for e, _, _ in dsp[-2:]) + f" (TotDsp {dsp[-1][2]:.5g})")
    if rot:
        parts.append("ErrRot " + "/".join(f"{e:.3g}" for e, _, _ in rot[-2:]) +
                     f" (IncRot {rot[-1][1]:.3g}, TotRot {rot[-1][2]:.3g})")

    def repeats(values):
        return len(values) >= 2 and values[-1][0] > 1e-6 and abs(values[-1][0] - values[-2][0]) <= 1e-3 * values[-1][0]

    if len(rot) >= 2 and all(abs(e - 2.0) < 0.01 for e, _, _ in rot[-2:]):
        kind = "rotation cycle at round-off (ErrRot 2)"
    elif repeats(dsp) or repeats(rot):
        kind = "period-2 cycle (ErrDsp or ErrRot repeats)"
    elif len(dsp) >= 2 and dsp[-1][2] > 100 * max(dsp[0][2], 1e-30):
        kind = "divergence (TotDsp grows a hundredfold)"
    else:
        kind = "other"
    return "; ".join(parts), kind


def at_rest_figures(run, kind):
    """Of each load block of a run (its label and the figure, by block): the largest component of the cap's
    displacement at the origin that a load on a symmetric group leaves at rest, over the one it moves. A torsion:
    the largest lateral translation over the turn times the farthest head's lever; a vertical load: the largest
    rotation times that lever over the settlement. None when the run cannot be read."""
    try:
        geo, found = balance.geometry(run), balance.blocks(run)
    except (OSError, ValueError, IndexError):
        return None
    lever = max((math.hypot(r["y"], r["z"]) for r in geo["rows"]), default=0.0)
    figures = []
    for block in found:
        disp = block["disp"]
        if block["label"] == "ENV" or not disp or len(disp) < (6 if geo["three"] else 3):
            continue
        if kind == "pure torsion":
            resting, moving = max(abs(disp[1]), abs(disp[2])), abs(disp[3]) * lever
        else:
            rotations = disp[3:6] if geo["three"] else disp[2:3]
            resting, moving = max(abs(r) for r in rotations) * lever, abs(disp[0])
        figures.append((block["label"], resting / moving if moving else (math.inf if resting else 0.0)))
    return figures


def apparent_failures(runtime_text, axial_text, case):
    """The "APPARENT FAILURE ..." warnings of a case: of its part of the run log, and of the axial warning file when
    the case is the last of the run log (the file holds the last load's)."""
    warning = r"APPARENT FAILURE IN \w+(?: OUT)?"
    parts = re.split(r"(?=LOAD CASE :\s+\d+\n)", runtime_text)
    mine = [p for p in parts if re.match(rf"LOAD CASE :\s+{case}\n", p)]
    found = {"run log: " + w for p in mine for w in re.findall(warning, p)}
    last = [m.group(1) for m in re.finditer(r"LOAD CASE :\s+(\d+)\n", runtime_text)]
    if last and last[-1] == str(case):
        found |= {"axial warnings: " + w for w in re.findall(warning, axial_text)}
    return sorted(found)


def rows_past(runtime_text, case):
    """The pile rows that the warnings of a case put past the end of their axial curves (bearing or pull-out, the
    force dropped to nothing or held at the end's), from its part of the run log, which a load is copied the
    warnings of the state it ends at (the axial warning file may hold an abandoned attempt's)."""
    warning = r"(?:APPARENT FAILURE IN (?:BEARING|PULL OUT)|REACHED MAXIMUM LOAD IN (?:BEARING|PULLOUT)|" \
              r"MAXIMUM LOAD REACHED IN (?:BEARING|PULLOUT))\s*,?\s*PILE GROUP\s+(\d+)"
    parts = re.split(r"(?=LOAD CASE :\s+\d+\n)", runtime_text)
    return {int(r) for p in parts if re.match(rf"LOAD CASE :\s+{case}\n", p) for r in re.findall(warning, p)}


def row_count(input_text):
    """The number of pile rows of an input, as written."""
    lines = input_text.splitlines()
    return int(lines[lines.index("PILE ROWS") + 1])


def load_of(input_text, case):
    """V of a case's first concentrated load, as written in the input."""
    lines = input_text.splitlines()
    seen = 0
    for i, text in enumerate(lines):
        if text.startswith(f"CASE {case}:"):
            seen = i
            break
    return float(lines[seen + 6].split()[0]) if seen else None


# A load is (input, case): the case's number, or for a stiffness estimation "case DOF n POINT m" for a level and
# "case TOTAL" for the case's total load.
loads = []
for row in read(f"{out}/inputs.tsv").splitlines():
    name, case, variation, npiles, families = row.split("\t")
    loads.append((name, case, variation, float(npiles), families.split("|")))
piles_of = {l[0]: l[3] for l in loads}
families_of = {(l[0], l[1]): l[4] for l in loads}
variation_of = {(l[0], l[1]): l[2] for l in loads}
cases_of = defaultdict(list)
for name, case, *_ in loads:
    cases_of[name].append(case)

outcomes, details, ratios, endings, unbalances, seconds = {}, {}, {}, {}, {}, {}
AT_REST_KINDS = ("zero load", "vertical 2-D", "vertical 3-D", "pure moment", "pure torsion")
LATERAL_SHARES = ("none", "0.1 to 1 %", "1 to 3 %", "3 to 10 %")
rest_figures, apparent = {}, {}  # of the family at-rest
failed_inputs = set()
for name in sorted(cases_of):
    rc = read(f"{out}/runs/{name}.rc").strip()
    seconds[name] = read(f"{out}/runs/{name}.time").strip() or "?"
    folder = run_folder(name)
    status_text = read(f"{folder}/status.txt")
    statuses, levels_done = case_statuses(status_text), level_statuses(status_text)
    runtime = read(f"{folder}/runtime.txt")
    capacity = curve_capacity(read(f"{folder}/plot.txt"))
    text = read(f"{out}/inputs/{name}.in")
    stiffness = "STIFFNESS BY DEGREE OF FREEDOM" in text.splitlines()
    if stiffness:
        dof_loads, levels = stiffness_load(text)
        carried = level_loads(read(f"{folder}/results.txt"))
    try:
        blocks = balance.block_errors(f"{out}/runs/{name}") if rc == "0" else []
    except (OSError, ValueError, IndexError):
        blocks = [(f"C{case}", [], None) for case in (1, 2)]
    for case in cases_of[name]:
        number = int(case.split()[0])
        level = " DOF " in case
        found = levels_done if level else statuses
        if rc == "124":
            outcome = "killed at the time limit"
        elif (case if level else number) in found:
            outcome = found[case if level else number]
            if rc != "0":
                outcome += f" (exit {rc})"
        else:
            outcome = f"no status line (exit {rc})"
        if level:
            # A level prints no load block: its load as printed stands in for the balance.
            if "(exit" not in outcome and rc != "124":
                outcome = level_outcome(case, outcome, carried.get(case.split(" ", 1)[1]), dof_loads, levels)
            unbalances[(name, case)] = None
        else:
            outcome, unbalances[(name, case)] = judge(outcome, [e for label, _, e in blocks if label == f"C{number}"])
            # Every row past its axial curve: no pile holds the cap along the piles (a direction held by nothing).
            past = rows_past(runtime, number)
            if outcome == WHOLE and len(past) >= row_count(text):
                outcome = f"{UNBALANCED}{outcome} (free: every pile row past its axial curve)"
        outcomes[(name, case)] = outcome
        v = None if stiffness else load_of(text, number)
        npiles = piles_of[name]
        ratios[(name, case)] = f"{v / (npiles * capacity):.2f}" if v and capacity else "?"
        if outcome != WHOLE:
            failed_inputs.add(name)
            details[(name, case)] = last_measures(runtime, case)
            endings[(name, case)] = details[(name, case)][1]
        if sweep_family == "at-rest":
            kind = next(k for k in AT_REST_KINDS if k in families_of[(name, case)])
            apparent[(name, case)] = apparent_failures(runtime, read(f"{folder}/axial-warnings.tmp"), number)
            if kind in ("vertical 2-D", "vertical 3-D", "pure torsion"):
                figures = at_rest_figures(f"{out}/runs/{name}", kind)
                rest_figures[(name, case)] = [e for label, e in figures or [] if label == f"C{number}"]

# The failed inputs with their runs are kept; the runs of the others go.
for name in sorted(cases_of):
    if name in failed_inputs:
        os.makedirs(f"{out}/failed/{name}", exist_ok=True)
        shutil.copy(f"{out}/inputs/{name}.in", f"{out}/failed/{name}.in")
        if os.path.exists(f"{out}/inputs/{name}.pin"):
            shutil.copy(f"{out}/inputs/{name}.pin", f"{out}/failed/{name}.pin")
        if os.path.isdir(f"{out}/runs/{name}"):  # a front end that did not start makes no folder
            shutil.move(f"{out}/runs/{name}", f"{out}/failed/{name}/run")
        shutil.move(f"{out}/runs/{name}.console", f"{out}/failed/{name}/console.txt")
    else:
        shutil.rmtree(f"{out}/runs/{name}", ignore_errors=True)
        os.remove(f"{out}/runs/{name}.console")
    os.remove(f"{out}/runs/{name}.rc")
    if os.path.exists(f"{out}/runs/{name}.time"):
        os.remove(f"{out}/runs/{name}.time")
os.rmdir(f"{out}/runs")

with open(f"{out}/loads.tsv", "w") as f:
    f.write("input\tcase\tvariation\tfamilies\tload ratio\toutcome\tseconds\n")
    for name, case, variation, _, families in loads:
        key = (name, case)
        f.write(f"{name}\t{case}\t{variation}\t{'|'.join(families)}\t{ratios[key]}\t{outcomes[key]}\t{seconds[name]}\n")

# family -> loads off, not whole off, loads on, not whole on, not balanced, in part, failed
total = defaultdict(lambda: [0] * 7)
order = []
for name, case, variation, _, families in loads:
    kind = kind_of(outcomes[(name, case)])
    for family in ["all loads"] + families:
        if family not in total:
            order.append(family)
        t = total[family]
        k = 0 if variation == "off" else 2
        t[k] += 1
        t[k + 1] += kind != "whole"
        if kind != "whole":
            t[("not balanced", "in part", "failed").index(kind) + 4] += 1

print(f"seed {seed}, {count} inputs{' (extra families)' if extra == '1' else ''}"
      f"{f' (family {sweep_family})' if sweep_family else ''}, {len(loads)} loads; "
      f"front end {binary}; {elapsed} s")
print()
print("not whole: not carried whole and balanced; of them not balanced (reported carried), carried in part, failed")
print(f"{'family':48s} {'loads':>6s} {'not whole':>9s} {'not balanced':>12s} {'in part':>7s} {'failed':>6s}   "
      f"{'variation off':>14s}   {'variation on':>13s}")
for family in sorted(order, key=lambda f: (f != "all loads", f)):
    off, bad_off, on, bad_on, unbalanced, part, failed = total[family]
    print(f"{family:48s} {off + on:6d} {bad_off + bad_on:9d} {unbalanced:12d} {part:7d} {failed:6d}   "
          f"{bad_off:5d} of {off:5d}   {bad_on:5d} of {on:5d}")
print()
print("combinations:")
combinations = [("symmetric group, vertical load", f"first step {step}") for step in ("1", "0.5", "0.25", "0.1")]
combinations += [(f"3x3 battered {sense}", f"option 8 = {option}") for sense in ("inward", "outward") for option in (0, 1)]
combinations += [("soil movement", f"{load} load") for load in ("vertical", "lateral")]
combinations += [("close 2-D", f"{load} load") for load in ("vertical", "lateral")]
extra_combinations = [("3-D", "soil movement")]
extra_combinations += [("near or above capacity", second) for second in ("2-D", "3-D", "vertical load", "lateral load")]
extra_combinations += [("near or above capacity", "soil movement")]
if sweep_family:
    combinations = [(symmetry, f"first step {step}") for symmetry in ("symmetric", "non-symmetric")
                    for step in ("1", "0.5", "0.25", "0.1", "0.05")]
    twisted = [(soil, cap) for soil in ("soft clay", "stiff clay", "sand", "soft clay over sand")
               for cap in ("embedded cap", "no cap")]
    if sweep_family == "torsion":
        combinations = [(load, centre) for load in ("pure torsion", "mixed torsion")
                        for centre in ("centre pile", "no centre pile")] + twisted
        combinations += [(f"torsion {level} of capacity", load) for level in ("0.05 to 0.3", "0.3 to 0.7", "0.7 to 1.0")
                         for load in ("pure torsion", "mixed torsion")]
    elif sweep_family == "torsion-lateral":
        combinations = [(f"lateral {share}", f"option 8 = {option}") for share in LATERAL_SHARES for option in (1, 0)]
        combinations += [(f"lateral {share}", f"torsion {level} of capacity") for share in LATERAL_SHARES
                         for level in ("0.05 to 0.3", "0.3 to 0.7", "0.7 to 1.0")]
        combinations += [(direction, f"option 8 = {option}") for direction in ("along Y", "along Z", "oblique")
                         for option in (1, 0)]
    elif sweep_family == "stiffness":
        combinations = [("DOF 4, torsion", f"level {level}") for level in ("0.25", "0.5", "1")]
        combinations += [("DOF 4, torsion", second) for second in ("centre pile", "no centre pile")]
        combinations += [("DOF 4, torsion", soil) for soil, _ in twisted[::2]] + twisted
    elif sweep_family == "at-rest":
        combinations = [(kind, cap) for kind in AT_REST_KINDS for cap in ("embedded cap", "no cap")]
        combinations += [(kind, f"first step {step}") for kind in AT_REST_KINDS
                         for step in ("1", "0.5", "0.25", "0.1", "0.05")]
        combinations += [(kind, f"closure 1e{e} to 1e{e + 1} of the diameter") for kind in AT_REST_KINDS
                         for e in (-9, -8, -7, -6)]
    elif sweep_family == "battered-cap":
        combinations += [(f"battered {sense}", symmetry) for sense in ("inward", "outward")
                         for symmetry in ("symmetric", "non-symmetric")]
    elif sweep_family == "soil-cap":
        combinations += [(f"{depth} movement", f"{load} load") for depth in ("uniform", "shallow")
                         for load in ("vertical", "lateral")]
    else:
        combinations += [(model, piles) for model in ("2-D", "3-D") for piles in ("vertical piles", "symmetric",
                                                                                  "non-symmetric")]
        combinations += [(f"battered {sense}", symmetry) for sense in ("inward", "outward")
                         for symmetry in ("symmetric", "non-symmetric")]
        combinations += [(f"lateral {level} of capacity", model) for level in ("0.1 to 0.4", "0.8 to 1.0")
                         for model in ("2-D", "3-D")]
        combinations += [("oblique load, torsion", "3-D")]
    extra_combinations = []
for first, second in combinations + extra_combinations:
    t = [0, 0, 0, 0]
    for name, case, variation, _, families in loads:
        # The combinations of the torsion family count its torsion loads: its twins (-w) are counted apart.
        if sweep_family == "torsion" and "twin without torsion" in families:
            continue
        if first in families and second in families:
            k = 0 if variation == "off" else 2
            t[k] += 1
            t[k + 1] += outcomes[(name, case)] != WHOLE
    if (first, second) in extra_combinations and t[0] + t[2] == 0:
        continue
    label = f"{first}, {second}"
    print(f"{label:48s} {t[0] + t[2]:6d} {t[1] + t[3]:9d}   {t[1]:5d} of {t[0]:5d}   {t[3]:5d} of {t[2]:5d}")
if sweep_family in ("stiffness", "torsion"):
    # The cost of the torsion (of its levels, in a stiffness estimation): each input's run time against its twin's
    # without the torsion (a torsion sweep has twins with -w alone).
    pairs = [(name, float(seconds[name]), float(seconds[f"{name}-no-torsion"])) for name in sorted(cases_of)
             if f"{name}-no-torsion" in seconds and "?" not in (seconds[name], seconds[f"{name}-no-torsion"])]
    if pairs:
        ratios_of = sorted((with_t / max(without, 0.01), name) for name, with_t, without in pairs)
        print()
        print(f"run time with the torsion against the twin without it ({len(pairs)} pairs): "
              f"{sum(p[1] for p in pairs):.1f} s against {sum(p[2] for p in pairs):.1f} s; ratio median "
              f"{ratios_of[len(ratios_of) // 2][0]:.2f}, largest {ratios_of[-1][0]:.2f} ({ratios_of[-1][1]}); "
              f"{sum(r > 2 for r, _ in ratios_of)} above 2, {sum(r > 4 for r, _ in ratios_of)} above 4")
if sweep_family == "at-rest":
    print()
    print("at rest, per load block (the largest at-rest component of the cap's displacement over the moving one):")
    print("  pure torsion: lateral translation over turn x farthest head's lever; vertical: rotation x that lever over"
          " the settlement")
    for kind in ("vertical 2-D", "vertical 3-D", "pure torsion"):
        found = sorted(((e, name, case) for (name, case), es in rest_figures.items()
                        if kind in families_of[(name, case)] for e in es), reverse=True)
        none = sum(1 for key, es in rest_figures.items() if kind in families_of[key] and not es)
        worst = ", ".join(f"{e:.3g} ({name} case {case})" for e, name, case in found[:5])
        above = sum(1 for e, _, _ in found if e > 1e-6)
        print(f"  {kind:14s} {len(found):4d} blocks ({above} above 1e-6), {none} loads without one; "
              f"worst {worst or '-'}")
    flagged = sorted(key for key, found in apparent.items() if found)
    bare = [key for key in flagged if not any(k in families_of[key] for k in ("vertical 2-D", "vertical 3-D"))]
    print()
    print(f"APPARENT FAILURE in the run log or the axial warnings: {len(flagged)} loads, {len(bare)} of them with no"
          f" vertical component:")
    for name, case in bare:
        kind = next(k for k in AT_REST_KINDS if k in families_of[(name, case)])
        print(f"  {name} case {case} ({kind}, variation {variation_of[(name, case)]}): {outcomes[(name, case)]}; "
              + "; ".join(apparent[(name, case)]))
print()
by_kind = defaultdict(int)
for outcome in outcomes.values():
    by_kind[kind_of(outcome)] += 1
print("loads:")
for kind, label in (("whole", "carried whole and balanced"), ("not balanced", "reported carried, not balanced"),
                    ("in part", "carried in part, balanced"), ("failed", "failed")):
    print(f"  {by_kind[kind]:6d}  {label}")
print()
by_outcome = defaultdict(int)
for key, outcome in outcomes.items():
    outcome = re.sub(r"SOLUTION AT\s+\S+ %", "SOLUTION AT nn.nn %", outcome)
    outcome = re.sub(r"LEVEL CARRIED\s+\S+ %", "LEVEL CARRIED nn.nn %", outcome)
    by_outcome[re.sub(r" \((unbalance|no load|a load).*\)$", "", outcome)] += 1
print("outcomes:")
for outcome, n in sorted(by_outcome.items(), key=lambda p: -p[1]):
    print(f"  {n:6d}  {outcome}")
print()
print("how the cap iterations of the loads not carried whole ended (last attempt, from the run log):")
by_ending = defaultdict(lambda: [0, 0])
for key, kind in endings.items():
    by_ending[kind][variation_of[key] == "on"] += 1
for kind, (off, on) in sorted(by_ending.items(), key=lambda p: -sum(p[1])):
    print(f"  {off + on:6d}  {kind} (variation off {off}, on {on})")
print()
unbalanced = sorted(key for key in details if kind_of(outcomes[key]) == "not balanced")
print(f"loads reported carried, not balanced ({len(unbalanced)}): the unbalance of each load block")
for name, case in unbalanced:
    found = unbalances[(name, case)] or []
    print(f"  {name} case {case}: " + (", ".join("not read" if e is None else f"{e:.3e}" for e in found) or "no block"))
print()
print(f"loads not carried whole ({len(details)}; inputs and runs in {out}/failed):")
print("  the ratio is the load over the capacity of the generated load-settlement curve times the piles")
for (name, case), (measures, kind) in sorted(details.items()):
    families = families_of[(name, case)]
    variation = variation_of[(name, case)]
    print(f"  {name} case {case} (variation {variation}): {outcomes[(name, case)]}; ratio {ratios[(name, case)]}")
    print(f"      {', '.join(families)}")
    if measures:
        print(f"      {measures}")
    print(f"      {kind}")

if earlier:
    before = {}
    with open(earlier) as f:
        rows = [row.split("\t") for row in f.read().splitlines()]
    # By the header's names: a sweep before the run times were recorded has no column of seconds.
    column = {title: k for k, title in enumerate(rows[0])}
    for row in rows[1:]:
        before[(row[column["input"]], row[column["case"]])] = (row[column["families"]], row[column["outcome"]])
    whole = WHOLE
    pairs = {"whole in both": [], "lost (whole before, not now)": [], "gained (not whole before, now whole)": [],
             "not whole in either": [], "not in the earlier sweep, or other inputs": []}
    for name, case, variation, _, families in loads:
        key = (name, case)
        if key not in before or before[key][0] != "|".join(families):
            pairs["not in the earlier sweep, or other inputs"].append(key)
            continue
        now, then = outcomes[key] == whole, before[key][1] == whole
        label = ("whole in both" if now else "lost (whole before, not now)") if then else \
            ("gained (not whole before, now whole)" if now else "not whole in either")
        pairs[label].append(key)
    print()
    print(f"compared with the earlier sweep ({len(before)} loads):")
    for label, keys in pairs.items():
        print(f"  {len(keys):6d}  {label}")
    for label in ("lost (whole before, not now)", "gained (not whole before, now whole)"):
        for name, case in pairs[label]:
            print(f"  {label.split()[0]}: {name} case {case}: before {before[(name, case)][1]}; now {outcomes[(name, case)]}")
    sys.exit(1 if pairs["lost (whole before, not now)"] else 0)
PYTHON
