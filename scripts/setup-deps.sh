#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test QDM.
# Idempotent: installs only the packages that are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  libgcrypt20-dev zlib1g-dev libjpeg62-turbo-dev libsqlite3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libasio-dev
  xvfb xauth xdotool imagemagick fonts-dejavu-core faketime
  fonts-liberation2 cups printer-driver-cups-pdf poppler-utils
  alsa-utils iputils-ping iproute2
  qt6-translations-l10n
  libminizip-dev libpugixml-dev
  python3-openpyxl libreoffice-calc-nogui
  valgrind
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
