#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libpng-dev libzip-dev libsndfile1-dev libfftw3-dev
  libcairo2-dev libfreetype-dev libturbojpeg0-dev libcurl4-openssl-dev fonts-dejavu-core
  libmicrohttpd-dev # the station's status page: a small event-driven server with connection limits
  console-setup-linux
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-xkb-utils
  python3-pyftpdlib tzdata
  chromium # the status page loaded in a real browser by the tests
  zip unzip
  file # cpack's Debian package finds the programs among its files with it
  clang libclang-rt-14-dev
  systemd # systemd-analyze verifies the service's unit, systemd-sysusers makes its user
  lintian help2man
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
