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
{
  if [ ! -e "$out/noctilv8/nv8.CFG" ]; then
    # First use: English, the observer form, COM1; calibration and the timed sweep follow.
    cat <<SCRIPT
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
type 0022108
key Enter
key Enter
type 485124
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
SCRIPT
    # Once observing, the thresholds come down from 70 to High 40 and Low 35 (F3 and F10,
    # one a pass).
    echo "wait 60"
    for _ in $(seq 30); do printf 'key F3\nwait 0.2\n'; done
    for _ in $(seq 35); do printf 'key F10\nwait 0.2\n'; done
  fi
  echo "until $end"
  echo "screenshot $out/noctilv8.png"
  echo "click 195 30"
} > "$out/one-hour.script"
echo "No display: observing one simulated hour headless from $start."
./build-release/station/noctilv8 --headless --simulate=seed=1 --clock "$start" --fast \
  --drive-c "$out" --script "$out/one-hour.script" "$@"
echo "Screenshot: $out/noctilv8.png"
echo "Station files: $out/noctilv8/"
