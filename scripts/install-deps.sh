#!/usr/bin/env bash
# Installs every build, run and test dependency from Debian packages. Safe to run again:
# packages already present are skipped without touching the network.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-webengine-dev libgl-dev
  libcurl4-openssl-dev libsqlite3-dev libxml2-dev
  xvfb xauth twm xfonts-base libxcb1-dev xdg-utils desktop-file-utils shared-mime-info libglib2.0-bin wget
  python3 python3-olefile python3-html5lib libgsf-bin unrtf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
