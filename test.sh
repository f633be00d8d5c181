#!/usr/bin/env bash
# Builds everything and runs every test twice: an optimised build, then a debug build
# instrumented with AddressSanitizer and UndefinedBehaviorSanitizer. CONCOURS_WERROR=ON turns
# compiler warnings into errors in both (the continuous integration does). Ends with the time
# it took: on the clock, and the processor time of every build and test it ran.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
werror=${CONCOURS_WERROR:-OFF}

# ccache, when installed, keeps what was compiled for the next run (and other checkouts).
cache=()
if command -v ccache >/dev/null; then
    cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The optimised build, whose programs and package are the ones shipped, is compiled by g++; the
# sanitizers' build by clang (installed by the set-up), whose instrumented build takes half the
# time and whose warnings are checked too. A folder made before keeps the compiler it was made
# with.
compiler() {
    [ ! -f "$1/CMakeCache.txt" ] && command -v "$2" >/dev/null && echo "-DCMAKE_CXX_COMPILER=$2"
    return 0
}

builds_and_tests() {
    cmake -S . -B build/release $(compiler build/release g++) -DCMAKE_BUILD_TYPE=Release \
        -DCONCOURS_WERROR="$werror" "${cache[@]}"
    cmake --build build/release -j"$jobs"
    ctest --test-dir build/release --output-on-failure -j"$jobs"

    # The sanitizers' build holds the tests and what they run: no benchmark, no package. Line
    # tables are all the sanitizers' reports need of the debugging information.
    cmake -S . -B build/asan $(compiler build/asan clang++) -DCMAKE_BUILD_TYPE=Debug -DCONCOURS_SANITIZE=ON \
        -DCONCOURS_BENCH=OFF -DCONCOURS_PACKAGE=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DCONCOURS_WERROR="$werror" "${cache[@]}"
    cmake --build build/asan -j"$jobs"
    ctest --test-dir build/asan --output-on-failure -j"$jobs"
}

TIMEFORMAT=$'\ntest.sh: %0lR on the clock; processor time %0lU user + %0lS system'
time builds_and_tests
