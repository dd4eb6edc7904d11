#!/usr/bin/env bash
# The layering check on a small tree. Reported, one line each: an upward include written with a folder (behind a
# spaced directive), in angle brackets, relative to the including file's folder ("../"), in a file whose name no
# compiler would take for a source (.inc), and by absolute path; a folder outside the order; a file in src/ itself.
# Passing: sideways, downward (also relative and in angle brackets), plain, system and third-party includes.
# Include cycles between units (a header and its source of one stem), each reported once from its first unit: two
# headers of two folders including each other; in soil/, p -> q -> p and p -> q -> r -> p, which share the step
# from p to q and are cycles of units only (no file is reached again from itself). Not a cycle: a.cpp includes
# b.h and b.cpp includes c.h, b.cpp its own b.h. A read of the includes that fails stops the check (exit 2).
set -uo pipefail
top="$1"
order="(frame input soil loadtransfer lateral reports plate pilegroup run)"

# Runs the check with ARGS; fails the test unless it exits EXPECTED_RC and prints EXPECTED.
check() {
  local expected_rc="$1" expected="$2"
  shift 2
  local out rc
  out=$("$top/scripts/layering.sh" "$@")
  rc=$?
  if [[ $rc -ne $expected_rc || "$out" != "$expected" ]]; then
    printf 'layering.sh %s: exit %d, output:\n%s\nexpected exit %d, output:\n%s\n' "$*" "$rc" "$out" \
      "$expected_rc" "$expected"
    exit 1
  fi
}

check 1 "src/extra is not in the layer order $order
src/loose.h stands outside the folders of the layer order $order
src/frame/angle.h includes lateral/solver.h (lateral is above frame)
src/frame/records.h includes lateral/solver.h (lateral is above frame)
src/frame/relative.cpp includes ../lateral/solver.h (lateral is above frame)
src/frame/rows.inc includes lateral/solver.h (lateral is above frame)
include cycle: frame/records -> lateral/solver -> frame/records
include cycle: soil/p -> soil/q -> soil/p
include cycle: soil/p -> soil/q -> soil/r -> soil/p" "$top/tests/data/layering"

# -l lists each include that lands in a folder of src/ as the path it resolves to.
listed=$("$top/scripts/layering.sh" -l "$top/tests/data/layering" | grep -v -e ' includes ' -e 'layer order' -e '^include cycle: ')
expected="src/frame/angle.h: lateral/solver.h
src/frame/records.h: frame/table.h
src/frame/records.h: lateral/solver.h
src/frame/relative.cpp: lateral/solver.h
src/frame/rows.inc: lateral/solver.h
src/lateral/kernel.cpp: frame/table.h
src/lateral/kernel.cpp: frame/records.h
src/lateral/kernel.cpp: lateral/solver.h
src/lateral/solver.h: frame/records.h
src/soil/a.cpp: soil/b.h
src/soil/b.cpp: soil/b.h
src/soil/b.cpp: soil/c.h
src/soil/p.cpp: soil/q.h
src/soil/q.cpp: soil/q.h
src/soil/q.cpp: soil/r.h
src/soil/q.h: soil/p.h
src/soil/r.h: soil/p.h"
if [[ "$listed" != "$expected" ]]; then
  printf -- '-l listed:\n%s\nexpected:\n%s\n' "$listed" "$expected"
  exit 1
fi

# An absolute path names the checkout's own folder, so this tree is made where the test runs.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/frame" "$tree/src/plate"
tree=$(cd "$tree" && pwd -P)
printf '#include "%s/src/frame/abs.h"\n' "$tree" >"$tree/src/plate/mesh.h"
check 0 "" "$tree"
# The same tree with the step that reads the includes failing (xargs exits 123 when its awk fails on a file): the
# check stops with a message instead of passing on what it read.
mkdir "$tree/bin"
printf '#!/bin/sh\necho "xargs: awk: exited with status 2" >&2\nexit 123\n' >"$tree/bin/xargs"
chmod +x "$tree/bin/xargs"
err=$(PATH="$tree/bin:$PATH" "$top/scripts/layering.sh" "$tree" 2>&1 >/dev/null)
rc=$?
if [[ $rc -ne 2 || "$err" != *"layering.sh: reading the includes of the files under $tree/src failed"* ]]; then
  printf 'layering.sh with a failing read: exit %d, errors:\n%s\nexpected exit 2 and the message\n' "$rc" "$err"
  exit 1
fi
printf '#include "%s/src/plate/mesh.h"\n' "$tree" >"$tree/src/frame/abs.h"
check 1 "src/frame/abs.h includes $tree/src/plate/mesh.h (plate is above frame)
include cycle: frame/abs -> plate/mesh -> frame/abs" "$tree"
