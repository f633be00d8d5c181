#!/usr/bin/env bash
# Builds the program and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)"
if [ ! -x build/release/app/concours ]; then
    echo "The window is not built yet: only the engine and its tests exist so far." >&2
    exit 1
fi
exec build/release/app/concours "$@"
