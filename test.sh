#!/usr/bin/env bash
# Builds everything and runs every test twice: an optimised build, then a debug build
# instrumented with AddressSanitizer and UndefinedBehaviorSanitizer. CONCOURS_WERROR=ON turns
# compiler warnings into errors in both (the continuous integration does).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
jobs=$(nproc)
werror=${CONCOURS_WERROR:-OFF}

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DCONCOURS_WERROR="$werror"
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DCONCOURS_SANITIZE=ON -DCONCOURS_BENCH=OFF \
    -DCONCOURS_WERROR="$werror"
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"
