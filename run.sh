#!/usr/bin/env bash
# Builds the program and starts its window. CONCOURS_BUILD_DIR picks another build folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build=${CONCOURS_BUILD_DIR:-build/release}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target concours -j"$(nproc)"
exec "$build/app/concours" "$@"
