#!/usr/bin/env bash
# Sets up and starts the system: installs the dependencies, builds everything, registers the
# components in the user's registry, records the web clippings folder and the browser's desktop
# entry, creates and populates the user's database when there is none, and starts the browser
# program on it. Without a display it prints the root page of the user's category tree instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TAMSEL_BUILD:-$top/build}

"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DTAMSEL_BUILD_TESTS=OFF -DTAMSEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"

"$build/bin/tamsel-setup"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/Tamsel" "$@"
fi
exec "$build/bin/tamsel-fetch" "tamsel:MyCategories"
