#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo need.
# Safe to run more than once: apt skips what is already there.
set -euo pipefail

packages=(
  build-essential clang-19 cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3
  libsodium-dev
  mdbtools-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils
  fonts-dejavu-core
  tango-icon-theme
  xvfb xauth
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
