#!/usr/bin/env bash
# Sets up and starts the system: installs the dependencies, builds everything, registers the
# components in the user's registry, creates and populates the user's database when there is none,
# and starts the browser program; until that program exists, prints the database's category tree.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAMSEL_BUILD:-$top/build}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DTAMSEL_BUILD_TESTS=OFF -DTAMSEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

"$build/bin/tamsel-setup"
if [ -x "$build/bin/Tamsel" ]; then
  exec "$build/bin/Tamsel" "$@"
fi
exec "$build/bin/curator-ctl"
