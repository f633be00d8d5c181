#!/usr/bin/env bash
# Builds the program and the command-line tool ($build/cli/concours-cli), then starts the
# window. CONCOURS_BUILD_DIR picks another build folder (build/release by default).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build=${CONCOURS_BUILD_DIR:-build/release}
# ccache, when installed, keeps what was compiled for the next build.
cache=()
if command -v ccache >/dev/null; then
    cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${cache[@]}"
fi
cmake --build "$build" --target concours concours-cli -j"$(nproc)"
exec "$build/app/concours" "$@"
