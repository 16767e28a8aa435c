#!/usr/bin/env bash
# Whole-program timings of varnik-render for posters: wall time, peak resident
# memory and file size, for each case, by hand (never part of the test run).
# Usage: bench/poster_bench.sh RENDERER [EARLIER_RENDERER] [CASES]
#   CASES: a0 (default) or 100k. With an earlier renderer, each A0 case runs with
#   both side by side, for a ratio measured on the same machine in the same run.
set -euo pipefail
renderer=$1
earlier=${2:-}
cases=${3:-a0}
if [[ ! -x /usr/bin/time ]]; then # GNU time measures the peak memory
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq time >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() { # LABEL RENDERER ARGS...
    local label=$1 program=$2
    shift 2
    /usr/bin/time -f '%e %M' -o "$out/time" "$program" "$@" --output "$out/poster.png" 2>/dev/null >/dev/null ||
        { echo "$label: failed"; return; }
    read -r seconds kilobytes <"$out/time"
    printf '%-44s %8.2f s %8d MB %10d KB\n' "$label" "$seconds" $((kilobytes / 1024)) $(($(stat -c %s "$out/poster.png") / 1024))
}

printf '%-44s %10s %11s %13s\n' case time 'peak RSS' 'file size'
for spiral in square archimedean; do
    flag=()
    [[ $spiral == archimedean ]] && flag=(--archimedean)
    if [[ $cases == a0 ]]; then
        args=(--spacing 4 --length 7000 --size 9933x14043 "${flag[@]}")
        [[ -n $earlier ]] && run "A0 $spiral, earlier renderer" "$earlier" "${args[@]}"
        run "A0 $spiral" "$renderer" "${args[@]}" --quiet
        run "A0 $spiral, 1 thread" "$renderer" "${args[@]}" --quiet --threads 1
    else
        run "100000x100000 $spiral, spacing 2, length 50000" "$renderer" \
            --spacing 2 --length 50000 --size 100000x100000 "${flag[@]}" --quiet
    fi
done
