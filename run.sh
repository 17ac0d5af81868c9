#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station on its simulated receiver.
# In a desktop session the station opens its window; without a display it observes one
# simulated hour headless on the virtual clock and says where its files and screenshot are.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build-release/station/noctilv8 --simulate "$@"
fi

out=${NOCTIL_RUN_DIR:-$PWD/build-release/demo}
mkdir -p "$out"
start=$(date +%Y-%m-%dT%H:00:00)
end=$(date -d "$start 1 hour" +%Y-%m-%dT%H:%M:%S)
cat > "$out/one-hour.script" <<SCRIPT
# First use: French flag, observer form, COM1; then one hour of observing; then Quit.
type g
wait 1
type Observer
key Enter
type Demo
key Enter
type France
key Enter
type Paris
key Enter
type 0022130
key Enter
key Enter
type 488500
key Enter
key Enter
key Enter
key Enter
key Enter
key Enter
key Enter
key Enter
key Enter
key Alt+S
type 1
until $end
screenshot $out/noctilv8.png
click 195 30
SCRIPT
echo "No display: observing one simulated hour headless from $start."
./build-release/station/noctilv8 --headless --simulate=seed=1 --clock "$start" --fast \
  --drive-c "$out" --script "$out/one-hour.script" "$@"
echo "Screenshot: $out/noctilv8.png"
echo "Station files: $out/noctilv8/"
