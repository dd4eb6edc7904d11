#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer and runs the tests that run several threads; any race report fails the run.
#
#   scripts/tsan.sh            the parallel tests: every test whose name holds "Thread", "Concurren" or "Parallel",
#                              and the group kernels (the loops over piles and rows on one and on several threads)
#   scripts/tsan.sh FILTER     the tests a GoogleTest filter selects instead, e.g. 'Llp3d.*' or '*' for all
#
# The build is clang's with clang's own OpenMP runtime and that runtime's race-detector support library, which
# tells the sanitizer where the runtime's barriers and tasks order the threads: GCC's OpenMP runtime is not
# instrumented, so the sanitizer would take its barriers for races. The build lives in build/tsan.
#
# First the whole tree (the engine, the front end and the tests) is built by clang as it is built for use, without
# the sanitizer, in build/clang: the test suite's build is GCC's, and a construct one compiler refuses and the
# other takes stops this script with the compiler's message.
#
# Environment: JOBS, the parallel compiles of each build (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tsan

filter=${1:-'*Thread*:*Concurren*:*Parallel*:GroupKernels*'}
probe='GroupKernels.ForceAndStiffnessAreTheSameBitsOnOneTwoAndEightThreads'
build=build/tsan
jobs=${JOBS:-3}

cmake -S . -B build/clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DQUORL_TESTS=ON >/dev/null
cmake --build build/clang -j "$jobs"

# The OpenMP runtime and its support library sit in the library folder of clang's own installation.
llvm_lib="$(dirname "$(readlink -f "$(command -v clang++)")")/../lib"
archer="$llvm_lib/libarcher.so"
if [ ! -e "$llvm_lib/libomp.so" ] || [ ! -e "$archer" ]; then
  echo "tsan.sh: clang's OpenMP runtime (libomp.so and libarcher.so) not found in $llvm_lib" >&2
  exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DQUORL_TSAN=ON -DQUORL_CHECKED=ON -DQUORL_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

# halt_on_error: the first report ends the run with the sanitizer's exit code, so no report passes unseen.
# ignore_noninstrumented_modules: the OpenMP runtime's own locking, which the sanitizer cannot see into, is not
# taken for races; what orders the engine's threads is supplied by the support library.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ignore_noninstrumented_modules=1 ${TSAN_OPTIONS:-}"
export OMP_TOOL_LIBRARIES="$archer"
# The support library tells that it is at work only with its verbose option, whose banner goes into the output of
# every program the tests start (the front end's, which a test reads): one parallel test shows the banner, the
# run itself goes without it.
banner=$(ARCHER_OPTIONS="verbose=1 ${ARCHER_OPTIONS:-}" "$build/tests/quorl_tests" --gtest_filter="$probe" \
  --gtest_brief=1 2>&1 || true)
if ! grep -q "Archer detected OpenMP application" <<<"$banner"; then
  echo "tsan.sh: the race-detector support library did not report at work in $probe:" >&2
  printf '%s\n' "$banner" >&2
  exit 1
fi
"$build/tests/quorl_tests" --gtest_filter="$filter" --gtest_brief=1
