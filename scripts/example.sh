#!/usr/bin/env bash
# Installs what is missing, builds the engine and its command-line front end, and runs a shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh example
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORL_TESTS=OFF >/dev/null
cmake --build "$build"
example=${1:-examples/pipe-group-sand.in}
"$build/quorl" "$example" -o "build/example-output"
