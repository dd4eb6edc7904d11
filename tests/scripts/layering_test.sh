#!/usr/bin/env bash
# The layering check on a small tree: an upward include behind a spaced directive and a folder outside the order
# are reported, one line each, while sideways, downward, system, third-party and plain includes pass.
set -uo pipefail
top="$1"
out=$("$top/scripts/layering.sh" "$top/tests/data/layering")
rc=$?
expected="src/extra is not in the layer order (frame input soil loadtransfer lateral reports plate pilegroup run)
src/frame/records.h includes lateral/solver.h (lateral is above frame)"
if [[ $rc -ne 1 || "$out" != "$expected" ]]; then
  printf 'exit %d, output:\n%s\nexpected exit 1, output:\n%s\n' "$rc" "$out" "$expected"
  exit 1
fi
listed=$("$top/scripts/layering.sh" -l "$top/tests/data/layering" | grep -c ': ')
if [[ "$listed" -ne 3 ]]; then
  echo "-l listed $listed folder includes, expected 3"
  exit 1
fi
