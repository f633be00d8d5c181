#!/bin/sh
# The median CPU time of Optimize and of the walk priced with the cost table (TableOptimize) over
# interleaved rounds of engine_bench, and of Optimize in an earlier build when one is given, so
# that a shared, busy machine weighs on every figure alike.
#   bench/optimize_rounds.sh ROUNDS build/release/bench/engine_bench [EARLIER_ENGINE_BENCH]
# Prints a table: n, depth, earlier, Optimize, TableOptimize (microseconds), earlier / Optimize
# and Optimize / TableOptimize.
set -eu
rounds=$1
bench=$2
earlier=${3:-}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

i=1
while [ "$i" -le "$rounds" ]; do
    if [ -n "$earlier" ]; then
        "$earlier" --benchmark_filter='^Optimize/' --benchmark_format=csv 2>/dev/null |
            sed 's/^"Optimize/"Earlier/' >>"$out/runs.csv"
    fi
    "$bench" --benchmark_filter='^(Optimize|TableOptimize)/' --benchmark_format=csv \
        2>/dev/null >>"$out/runs.csv"
    i=$((i + 1))
done

# name,iterations,real_time,cpu_time,time_unit,...: the medians per benchmark, a row per size.
echo "| n | depth | earlier (us) | Optimize (us) | TableOptimize (us) | earlier / Optimize | Optimize / TableOptimize |"
echo "|---|---|---|---|---|---|---|"
grep '^"' "$out/runs.csv" | awk -F, '
    { gsub(/"/, "", $1); split($1, p, "/"); key = p[2] "/" p[3]; t[p[1], key, ++n[p[1], key]] = $4
      keys[key] = 1 }
    function median(kind, key,    m, i, j, v, a) {
        m = n[kind, key]; if (m == 0) return -1
        for (i = 1; i <= m; i++) a[i] = t[kind, key, i]
        for (i = 2; i <= m; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
        return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    END {
        for (key in keys) {
            split(key, p, "/"); e = median("Earlier", key); o = median("Optimize", key); r = median("TableOptimize", key)
            printf "| %d | %d | %s | %.1f | %.1f | %s | %.2f |\n", p[1], p[2], e < 0 ? "-" : sprintf("%.1f", e), o, r,
                e < 0 ? "-" : sprintf("%.1f", e / o), o / r
        }
    }' | sort -t'|' -k2,2n -k3,3n
