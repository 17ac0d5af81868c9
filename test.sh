#!/usr/bin/env bash
# Installs what is missing, builds the programs (plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer), runs every test on the sanitizer build, then runs each fuzz
# harness for a bounded time (where clang is installed).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

jobs=${NOCTIL_JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/sanitizers/lsan_third_party.supp":print_suppressions=0 \
  ctest --preset sanitize -j "$jobs"

if command -v clang++ >/dev/null 2>&1; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  ctest --preset fuzz -j "$jobs"
else
  echo "test.sh: clang++ is not installed, so the fuzz harnesses are not run"
fi
