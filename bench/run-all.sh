#!/usr/bin/env bash
# Runs every benchmark of a build folder.
#   bench/run-all.sh [--quick] [BUILD]      (BUILD: build)
# --quick: each once with the fewest iterations, to show none has stopped running (CI); a
# benchmark that crashes, fails or reports an error fails the run. Without it: the full
# measurements (build them in Release, see README).
set -euo pipefail
quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for name in bench_render bench_engine bench_store bench_csv bench_content bench_game; do
    program="$build/$name"
    [ -x "$program" ] || { echo "missing: $program" >&2; status=1; continue; }
    args=(--benchmark_out="$out/$name.json" --benchmark_out_format=json)
    if [ "$quick" = 1 ]; then args+=(--benchmark_min_time=0.0001); fi
    echo "== $name"
    if ! VELMORA_BENCH_QUICK=$([ "$quick" = 1 ] && echo 1) "$program" "${args[@]}"; then
        echo "$name failed" >&2; status=1; continue
    fi
    # A benchmark that skipped itself with an error would otherwise go unnoticed.
    if grep -q '"error_occurred": true' "$out/$name.json"; then
        grep -B3 -A2 '"error_occurred": true' "$out/$name.json" >&2
        echo "$name: a benchmark reported an error" >&2; status=1
    fi
done
for name in bench_process bench_content_scale; do
    echo "== $name"
    if [ "$quick" = 1 ]; then "$build/$name" --quick || { echo "$name failed" >&2; status=1; }
    else "$build/$name" || status=1; fi
done
exit $status
