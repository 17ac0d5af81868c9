#!/usr/bin/env bash
# Installs what is missing, builds the programs with GCC (plain and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and with clang, runs every test on the sanitizer build and on
# the clang build, builds the Debian package and checks it with lintian, then runs each fuzz
# harness for a bounded time. Warnings are errors in all of them, and so are lintian's.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

jobs=${NOCTIL_JOBS:-$(nproc)}
# plain: the programs as a packager builds them (Release, so -O3), whose warnings differ.
for preset in release sanitize plain clang; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
# intercept_tls_get_addr=0: GCC 12's runtime takes a loaded library's thread-local block that
# happens to start 16 bytes into a page (Mesa's, in the window tests) for one with glibc 2.19's
# header and records a made-up range from the words before it; the leak check at exit then
# crashes on it ("Tracer caught signal 11") after the test has passed. Since glibc 2.25 such
# blocks are plain heap blocks, which the leak check reaches without that interception.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/sanitizers/lsan_third_party.supp":print_suppressions=0 \
  ctest --preset sanitize -j "$jobs"
ctest --preset clang -j "$jobs"

(cd build-release && rm -f ./*.deb ./*.ddeb && cpack -G DEB >/dev/null)
lintian --fail-on error,warning build-release/noctilv8_*.deb
# The modules are loaded with dlopen: the package must still depend on what they link, and
# recommend the colorgramme's font.
depends=$(dpkg-deb -f build-release/noctilv8_*.deb Depends)
for library in libsdl2-2.0-0 libsndfile1 libmicrohttpd12 libcairo2 libturbojpeg0 libcurl4 \
    libfftw3-single3; do
  [[ ", $depends," == *", $library "* ]] || { echo "package: no dependency on $library" >&2; exit 1; }
done
[ "$(dpkg-deb -f build-release/noctilv8_*.deb Recommends)" = fonts-dejavu-core ] ||
  { echo "package: fonts-dejavu-core is not recommended" >&2; exit 1; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
