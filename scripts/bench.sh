#!/usr/bin/env bash
# Builds the benchmarks (optimised, no sanitizers) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh bench
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_TESTS=OFF -DQUORL_BENCH=ON >/dev/null
cmake --build "$build"
"$build/bench/quorl_bench" "$@"
