#!/usr/bin/env bash
# Sets up and starts the system: installs the dependencies, builds everything, registers the
# components in the user's registry and starts the browser program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAMSEL_BUILD:-$top/build}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DTAMSEL_BUILD_TESTS=OFF -DTAMSEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

if [ -x "$build/bin/Tamsel" ]; then
  exec "$build/bin/Tamsel" "$@"
fi
echo "The browser program is not built yet. Built so far:"
ls "$build/bin" "$build/lib" 2>/dev/null
