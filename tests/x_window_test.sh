#!/usr/bin/env bash
# Runs the window tests that need a real X server: Xvfb, with the openbox window manager for
# focus and activation. Where no Xvfb can start, only the tests that need no display run, and
# the test reports itself skipped (status 77). XVFB_SCREEN sets the screen (1280x1024x24).
#   x_window_test.sh X_TESTS [GTEST ARGUMENTS...]
set -uo pipefail
if [ "${1:-}" = "--inside" ]; then
    marker=$2 tests=$3
    shift 3
    : >"$marker"
    command -v openbox >/dev/null || { echo "openbox is missing (scripts/setup.sh installs it)" >&2; exit 1; }
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    "$tests" "$@"
    status=$?
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    exit "$status"
fi

tests=$1
shift
skip() {
    echo "SKIPPED: $1: the window tests on a real X server did not run."
    env -u DISPLAY -u WAYLAND_DISPLAY "$tests" --gtest_filter='NoDisplay.*' || exit 1
    exit 77
}
command -v xvfb-run >/dev/null || skip "xvfb-run is not installed"
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
# Qt wants a private runtime folder and says so on every start without one.
mkdir -m 700 "$workdir/runtime"
export XDG_RUNTIME_DIR="$workdir/runtime"
xvfb-run -a -s "-screen 0 ${XVFB_SCREEN:-1280x1024x24}" "$0" --inside "$workdir/started" "$tests" "$@"
status=$?
[ -e "$workdir/started" ] || skip "Xvfb could not start"
exit "$status"
