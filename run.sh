#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station on its simulated receiver, with a
# demo drive C: of its own in the build folder (NOCTIL_RUN_DIR chooses another). The first run
# sets the demo station up with a scripted first start: English, an observer, COM1, calibration
# and the timed first sweep, on the default thresholds of 70 and Delay 10.
# In a desktop session the station then opens its window and observes from 05:30 today, near
# the simulated morning peak, on a clock that keeps pace with real time; without a display it
# observes one simulated hour headless on the fast clock and says where its files and
# screenshot are. Options given to run.sh go to the station after these (a later --clock or
# --drive-c wins).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

station=./build-release/station/noctilv8
out=${NOCTIL_RUN_DIR:-$PWD/build-release/demo}
mkdir -p "$out"

# The first-use screens: the language, the observer form, the COM port.
first_use_script() {
  cat tools/first-use.script
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  start=$(date +%Y-%m-%dT05:30:00)
  if [ ! -e "$out/noctilv8/nv8.CFG" ]; then
    # Set up on the fast clock in the minutes before the window's start, so the station's
    # files run on in order.
    {
      first_use_script
      echo "until $(date -d "$start 1 minute ago" +%Y-%m-%dT%H:%M:%S)"
      echo "key Alt+X"
    } > "$out/first-use.script"
    "$station" --headless --simulate --clock "$(date -d "$start 4 minutes ago" +%Y-%m-%dT%H:%M:%S)" \
      --fast --drive-c "$out" --script "$out/first-use.script" >/dev/null
  fi
  echo "Observing on the simulated receiver from $start, near its morning peak of echoes,"
  echo "on a clock that keeps pace with real time. Station files: $out/noctilv8/"
  exec "$station" --simulate --clock "$start" --drive-c "$out" "$@"
fi

start=$(date +%Y-%m-%dT%H:00:00)
end=$(date -d "$start 1 hour" +%Y-%m-%dT%H:%M:%S)
{
  if [ ! -e "$out/noctilv8/nv8.CFG" ]; then
    first_use_script
  fi
  echo "until $end"
  echo "screenshot $out/noctilv8.png"
  echo "click 195 30"
} > "$out/one-hour.script"
echo "No display: observing one simulated hour headless from $start."
"$station" --headless --simulate=seed=1 --clock "$start" --fast \
  --drive-c "$out" --script "$out/one-hour.script" "$@"
echo "Screenshot: $out/noctilv8.png"
echo "Station files: $out/noctilv8/"
