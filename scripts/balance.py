#!/usr/bin/env python3
"""Whether the states a run reports as carried are in equilibrium: each load block of detailed-results.txt (a load
carried whole, or the part of it carried; a failed load prints none) has pile-top forces, with an embedded cap's
resistance, that add up to the load printed for it.

    scripts/balance.py OUTDIR [LIMIT]

prints one line per block above LIMIT (default 1e-3) and a last line 'N blocks, K above LIMIT, worst W'; exit 1
when K > 0, 2 when the folder cannot be read. The measure is relative: the forces to the largest load force, the
moments to the largest of that force on the group's largest lever (at least 1 m or 39.37 in), the load's largest
moment and the sum of the piles' own moments; the force is at least the load's largest moment over that lever, so
that a load of moments alone (a torsion) is judged. scripts/sweep_groups.sh judges each load of its runs by block_errors.
"""
import math
import os
import re
import sys

LIMIT = 1e-3
# A Fortran E or D field writes a three-digit exponent without its letter ("0.93229-116").
NUM = re.compile(r"[-+]?(?:\d+\.\d*|\.\d+|\d+)(?:[EeDd][-+]?\d+|[-+]\d{3}(?![\d.]))?")


def fortran_float(text):
    """A number as the engine writes it: with E or D before its exponent, or a three-digit exponent alone."""
    t = text.replace("D", "E").replace("d", "e")
    m = re.fullmatch(r"([-+]?(?:\d+\.\d*|\.\d+|\d+))([-+]\d{3})", t)
    return float(f"{m.group(1)}E{m.group(2)}" if m else t)


def numbers(text):
    return [fortran_float(x) for x in NUM.findall(text)]


def run_folder(outdir):
    """The folder holding a run's files: OUTDIR, or its work folder when the run did not complete."""
    unfinished = os.path.join(outdir, "unfinished-run")
    return unfinished if os.path.exists(os.path.join(unfinished, "status.txt")) else outdir


def blocks(outdir):
    """The load blocks of detailed-results.txt: label (C<case>, K<combination>, ENV), the load at the origin, the
    cap's displacement, an embedded cap's resistance, and the pile-top lines (global displacements and forces)."""
    path = os.path.join(run_folder(outdir), "detailed-results.txt")
    if not os.path.exists(path):
        return []
    lines = open(path, errors="replace").read().split("\n")
    result, current, label = [], None, None
    for i, text in enumerate(lines):
        m = re.match(r"\s*LOAD (CASE|COMB\.)\s*:\s*(\d+)", text)
        if m:
            label = ("C" if m.group(1) == "CASE" else "K") + m.group(2)
        if re.match(r"\s*LOAD (CASE|COMB\.) ENV", text):
            label = "ENV"
        if "EQUIVALENT CONCENTRATED LOAD AT ORIGIN" in text:
            current = dict(label=label, load=numbers(lines[i + 1]), disp=None, passive=None, piles=[])
            result.append(current)
        elif current is not None and "DISPLACEMENT OF PILE CAP AT ORIGIN" in text and current["disp"] is None:
            current["disp"] = numbers(lines[i + 1])
        elif current is not None and "PASSIVE RESISTANCE IN PILE CAP" in text:
            current["passive"] = numbers(lines[i + 1])
        elif current is not None and "PILE TOP DISP. AND REACT. GLOBAL" in text:
            current["piles"].append(numbers(lines[i + 1]))
    return result


def geometry(outdir):
    """The pile rows of the echo (piles per row in 2-D; head X, Y, Z in the internal length unit), the model and
    the unit system."""
    echo = open(os.path.join(run_folder(outdir), "echo.txt"), errors="replace").read()
    lines = echo.split("\n")
    si = re.search(r"UNITS SYSTEM\s*=\s*(SI|METR)", echo) is not None
    three = "3D ANALYSIS" in echo
    scale = 1.0 if si else 12.0
    rows = []
    for i, text in enumerate(lines):
        if "TABLE D" not in text or "ARRANGEMENT" not in text:
            continue
        j = i + 1
        if not three:
            counts = []
            while j < len(lines) and "VERT" not in lines[j]:
                p = lines[j].split()
                if len(p) > 3 and p[0].isdigit():
                    counts.append(int(p[2]))
                j += 1
            j += 1
            while j < len(lines) and len(rows) < len(counts):
                p = lines[j].split()
                if len(p) >= 7 and p[0].isdigit():
                    v = [fortran_float(x) for x in p[1:]]
                    rows.append(dict(n=counts[len(rows)], x=v[0] * scale, y=v[1] * scale, z=0.0))
                j += 1
        else:
            while j < len(lines) and "CorX" not in lines[j]:
                j += 1
            j += 1
            while j < len(lines):
                p = lines[j].split()
                if len(p) >= 7 and p[0].isdigit():
                    v = [fortran_float(x) for x in p[1:]]
                    rows.append(dict(n=1, x=v[0] * scale, y=v[1] * scale, z=v[2] * scale))
                elif rows and not lines[j].strip():
                    break
                j += 1
        break
    return dict(three=three, si=si, rows=rows)


def unbalance(geo, block):
    """The relative unbalance of one block, or None when its pile lines do not match the rows."""
    rows, piles = geo["rows"], block["piles"]
    if len(piles) != len(rows) or not block["load"]:
        return None
    least_lever = 1.0 if geo["si"] else 39.37
    if not geo["three"]:
        s = [0.0] * 3
        for r, p in zip(rows, piles):
            f, n = p[3:6], r["n"]
            s[0] += n * f[0]
            s[1] += n * f[1]
            s[2] += n * (f[2] - r["y"] * f[0] + r["x"] * f[1])
        if block["passive"]:
            resistance, position = block["passive"][0], block["passive"][1]
            s[1] += resistance
            s[2] += position * resistance
        load = block["load"][:3]
        lever = max([abs(r["y"]) for r in rows] + [abs(r["x"]) for r in rows] + [least_lever])
        # A load of a moment alone is judged against that moment over the group's lever, not against no force.
        fs = max(abs(load[0]), abs(load[1]), abs(load[2]) / lever, 1e-30)
        ms = max(fs * lever, abs(load[2]), sum(r["n"] * abs(p[5]) for r, p in zip(rows, piles)))
        errors = [abs(s[0] - load[0]) / fs, abs(s[1] - load[1]) / fs, abs(s[2] - load[2]) / ms]
    else:
        base = [0.0] * 6
        for r, p in zip(rows, piles):
            f, m = p[6:9], p[9:12]
            x, y, z = r["x"], r["y"], r["z"]
            base[0] += f[0]
            base[1] += f[1]
            base[2] += f[2]
            base[3] += m[0] + y * f[2] - z * f[1]
            base[4] += m[1] + z * f[0] - x * f[2]
            base[5] += m[2] + x * f[1] - y * f[0]
        load = block["load"][:6]
        lever = max([abs(r["y"]) for r in rows] + [abs(r["z"]) for r in rows] + [abs(r["x"]) for r in rows] +
                    [least_lever])
        # A load of moments alone (a torsion) is judged against them over the group's lever, not against no force.
        fs = max(max(abs(v) for v in load[:3]), max(abs(v) for v in load[3:]) / lever, 1e-30)
        ms = max(fs * lever, max(abs(v) for v in load[3:]),
                 max(sum(abs(p[k]) for p in piles) for k in (9, 10, 11)))
        # The 3-D report prints magnitudes. The resistance acts against the heads' moves in soil at rest (their sum
        # along Y and Z, global), against the cap's move at the origin under a soil movement; the two agree unless
        # the cap turns more than it moves sideways, and the block is read both ways.
        senses = [(block["disp"][1], block["disp"][2]) if block["passive"] else (0.0, 0.0)]
        if block["passive"]:
            senses.append((sum(p[1] for p in piles), sum(p[2] for p in piles)))
        errors = None
        for sy, sz in senses:
            s = list(base)
            if block["passive"]:
                ry, rz, position = block["passive"][0], block["passive"][1], block["passive"][2]
                ry = math.copysign(abs(ry), sy) if sy != 0 else ry
                rz = math.copysign(abs(rz), sz) if sz != 0 else rz
                s[1] += ry
                s[2] += rz
                s[5] += position * ry
                s[4] += -position * rz
            e = [abs(s[k] - load[k]) / fs for k in range(3)] + [abs(s[k] - load[k]) / ms for k in range(3, 6)]
            if errors is None or max(e) < max(errors):
                errors = e
    return max(errors)


def block_errors(outdir):
    """The unbalance of every load block of a case or combination, in order, as (label, load, unbalance or None);
    raises OSError or ValueError when the run's files cannot be read."""
    geo = geometry(outdir)
    return [(b["label"], b["load"], unbalance(geo, b)) for b in blocks(outdir) if b["label"] != "ENV"]


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.split("\n\n")[1].strip(), file=sys.stderr)
        return 64
    outdir, limit = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else LIMIT
    try:
        found = block_errors(outdir)
    except (OSError, ValueError, IndexError) as e:
        print(f"cannot read {outdir}: {e}")
        return 2
    judged = above = 0
    worst = 0.0
    for i, (label, load, error) in enumerate(found):
        if error is None:
            continue
        judged += 1
        worst = max(worst, error)
        if error > limit:
            above += 1
            print("block %d (%s), load %s: unbalanced %.3e" % (i + 1, label, " ".join("%.6g" % v for v in load), error))
    print("%d blocks, %d above %.0e, worst %.3e" % (judged, above, limit, worst))
    return 1 if above else 0


if __name__ == "__main__":
    sys.exit(main())
