#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build with bounds checks on, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
build=build/test
# Line tables only (-g1): the sanitizers' reports name every function, file and line, and the build takes a
# quarter less time than with full debug information. -O1: the engine compiles in a sixth less time than at -O2
# and runs the tests about a tenth slower, which saves about 40 s of the whole command on two cores.
# scripts/fuzz.sh uses the same build with the same flags.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUORL_SANITIZE=ON -DQUORL_CHECKED=ON -DQUORL_TESTS=ON >/dev/null
cmake --build "$build"
jobs=$(nproc)
cd "$build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs"
