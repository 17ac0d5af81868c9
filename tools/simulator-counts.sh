#!/usr/bin/env bash
# What the station counts of the simulated receiver's echoes: a calibrated station observes
# DAYS whole days headless on the fast clock, with the thresholds HIGH and LOW and Delay 10, and
# the hour counts of its day count files are set against the echo list that --simulate=truth=
# writes. Prints the echoes generated, those counted and the share.
# Usage: tools/simulator-counts.sh [DAYS [HIGH LOW [SEED]]]    (default: 3 70 70 1)
# NOCTILV8=path/to/noctilv8 chooses the program; otherwise the release build is used (and
# built when missing).
set -euo pipefail

days=${1:-3}
high=${2:-70}
low=${3:-70}
seed=${4:-1}

root=$(cd "$(dirname "$0")/.." && pwd)
station=${NOCTILV8:-$root/build-release/station/noctilv8}
if [ ! -x "$station" ]; then
    (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j 4 --target noctilv8)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/noctilv8"
# The window length the simulated carrier calibrates to, the thresholds, no recording, a 15 s
# scan time and Delay 10.
printf 'COM1\r\n  5859\r\n%s\r\n%s\r\nNO FILE\r\n15\r\n 5.8593750000E-02\r\n10\r\nGB\r\nNO FILE\r\n' \
    "$high" "$low" >"$work/noctilv8/nv8.CFG"
printf '[FIRST NAME]\r\nSample\r\n[NAME]\r\nObserver\r\n' >"$work/noctilv8/OBSERVER.CFG"
start=2027-01-10T00:00:00
printf 'until %s\nclick 195 30\n' "$(date -d "2027-01-10 $days days" +%Y-%m-%dT00:00:05)" \
    >"$work/days.script"
"$station" --headless --simulate="seed=$seed,truth=$work/truth.txt" --clock "$start" --fast \
    --drive-c "$work" --script "$work/days.script" >/dev/null

generated=$(grep -vc '^#' "$work/truth.txt")
counted=$(cat "$work"/noctilv8/datas/sta/*.sta | tr -d '\r' |
    awk -F';' '$2 != "?" { sum += $2 } END { print sum + 0 }')
printf 'seed %s, %s days, High %s, Low %s, Delay 10: %d echoes generated (%d a day), %d counted (%d %%)\n' \
    "$seed" "$days" "$high" "$low" "$generated" $(((generated + days / 2) / days)) "$counted" \
    $(((200 * counted + generated) / (2 * generated)))
