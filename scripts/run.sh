#!/usr/bin/env bash
# Sets up and starts the system: installs the dependencies, builds everything, registers the
# components in the user's registry, creates and populates the user's database when there is none,
# and starts the browser program. Until that program exists it opens the root page of the user's
# category tree in a small viewer window, or, without a display, prints that page.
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
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/tamsel-view" "tamsel:MyCategories"
fi
exec "$build/bin/tamsel-fetch" "tamsel:MyCategories"
