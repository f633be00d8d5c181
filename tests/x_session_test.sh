#!/usr/bin/env bash
# Starts the program with the README's start command under a real X server (Xvfb), waits for
# its window, closes it as a window manager would, and checks that the program ends cleanly.
#   x_session_test.sh PROJECT-ROOT CLOSER
set -euo pipefail
if [ "${1:-}" != "--inside" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
root=$2
closer=$3
title="Concours"

session() {
    "$root/run.sh" >/dev/null &
    local pid=$! shown=0
    for _ in $(seq 1 600); do
        if "$closer" --find "$title"; then shown=1; break; fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ "$shown" != 1 ]; then
        echo "the window never showed" >&2
        kill "$pid" 2>/dev/null || true
        return 1
    fi
    "$closer" "$title"
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
        sleep 0.1
    done
    echo "the program did not end after its window was closed" >&2
    kill "$pid"
    return 1
}
session
