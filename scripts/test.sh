#!/usr/bin/env bash
# Sets up and runs every test: installs the dependencies, builds everything and runs CTest.
# Extra arguments go to ctest (for example -R Registry).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAMSEL_BUILD:-$top/build}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja ${TAMSEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
jobs=$(nproc)
cd "$build"
ctest --output-on-failure --timeout 600 -j "$jobs" "$@"
