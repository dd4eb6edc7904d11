#!/usr/bin/env bash
# The sanitizer builds leave the allocator alone. The test program counts its heap with a malloc family of its own
# where no sanitizer is on, and with the sanitizer's allocator where one is; a build whose sanitizer kept the
# program's own malloc died at start-up (scripts/tsan.sh ran no test). For each compiler here (the suite's c++,
# and clang++ where it is installed with its OpenMP runtime, as scripts/tsan.sh builds with it) and each of the
# build's sanitizer options, a small build of the project configured with that option builds the heap probe and
# runs it: it must count with the sanitizer's allocator, and without an option with the program's own.
#
#   sanitizer_heap_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
top="$1"
scratch="$2"

compilers=(c++)
if command -v clang++ >/dev/null; then
  llvm_lib="$(dirname "$(readlink -f "$(command -v clang++)")")/../lib"
  [ -e "$llvm_lib/libomp.so" ] && compilers+=(clang++)
fi

failed=0
for compiler in "${compilers[@]}"; do
  for option in none QUORL_SANITIZE QUORL_TSAN; do
    build="$scratch/$compiler-$option"
    flags=(-DQUORL_SANITIZE=OFF -DQUORL_TSAN=OFF)
    expected=counting
    if [ "$option" != none ]; then
      flags+=("-D$option=ON")
      expected=sanitizer
    fi
    if ! log=$(cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
                 -DQUORL_TESTS=ON "${flags[@]}" 2>&1 && cmake --build "$build" --target quorl_heap_probe 2>&1); then
      echo "FAIL $compiler $option: the probe did not build"
      printf '%s\n' "$log" | tail -20
      failed=1
      continue
    fi
    out=$("$build/tests/quorl_heap_probe" 2>&1)
    status=$?
    if [ "$status" -ne 0 ] || [ "${out%% *}" != "$expected" ]; then
      echo "FAIL $compiler $option: expected the heap counted by the $expected allocator, exit $status:"
      printf '%s\n' "$out" | head -20
      failed=1
    else
      echo "ok   $compiler $option: $out"
    fi
  done
done
exit "$failed"
