#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Extra arguments go to ctest
# (e.g. ./test.sh -R Scheduler).
#
# ./test.sh --sanitize [ctest args] builds a separate tree (build-sanitize/) with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs the same suite there; any report fails
# the test that caused it. Reports from system libraries that are not ours to mend are left out in
# scripts/sanitizer-ignorelist.txt (undefined behaviour in their headers, at compile time) and
# scripts/sanitizer-leaks.txt (their leaks).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then
    SANITIZE=1
    shift
fi
JOBS=${JOBS:-$(nproc)}
if [ "$SANITIZE" = 1 ]; then
    BUILD_DIR=${BUILD_DIR:-build-sanitize}
    CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_SANITIZE=ON \
        -DVORLANE_BENCH=OFF >/dev/null
else
    BUILD_DIR=${BUILD_DIR:-build}
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" -j"$JOBS"
if [ "$SANITIZE" = 1 ]; then
    export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizer-leaks.txt:print_suppressions=0
    # SDL unloads the GL library (and with it the software driver) before the leak check runs, which
    # then no longer sees the driver's own globals and takes everything they hold for leaks. Loaded
    # from the start, they stay mapped to the end.
    egl=$(ldconfig -p | sed -n 's/.*libEGL_mesa\.so\.0 .*=> //p' | head -1)
    if [ -n "$egl" ] && [ -f "$(dirname "$egl")/dri/swrast_dri.so" ]; then
        export LD_PRELOAD="$egl:$(dirname "$egl")/dri/swrast_dri.so"
    fi
fi
cd "$BUILD_DIR"
ctest --output-on-failure -j"$JOBS" "$@"
