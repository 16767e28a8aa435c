#!/usr/bin/env bash
# The picture pyramid (--tiles) beside the PNG of the same picture, in the same
# run: wall time, peak resident memory, file count and total size, by hand
# (never part of the test run). CPU time (user + system) is shown too: on a
# shared machine it says more than the wall time.
# Usage: bench/tiles_bench.sh RENDERER [CASES]
#   CASES: a0 (default: A0 at 9933x14043, spacing 4, length 7000), 40k
#   (40000x40000, spacing 2, length 20000; a few minutes and 1 GB of disk) or
#   100k (100000x100000, spacing 2, length 50000; hours and about 20 GB of disk).
set -euo pipefail
renderer=$1
cases=${2:-a0}
if [[ ! -x /usr/bin/time ]]; then # GNU time measures the peak memory
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq time >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() { # LABEL ARGS... (the last two: --output FILE or --tiles DIR)
    local label=$1
    shift
    /usr/bin/time -f '%e %U %S %M' -o "$out/time" "$renderer" "$@" --quiet 2>/dev/null >/dev/null ||
        { echo "$label: failed"; return; }
    local target=${*: -1} seconds user system kilobytes files bytes
    read -r seconds user system kilobytes <"$out/time"
    files=$(find "$target" -type f | wc -l)
    bytes=$(du -sb "$target" | cut -f1)
    printf '%-34s %8.2f s %8.2f s %7d MB %8d %12d KB\n' "$label" "$seconds" "$(awk "BEGIN { print $user + $system }")" \
        $((kilobytes / 1024)) "$files" $((bytes / 1024))
    rm -rf "$target"
    echo "$bytes" >"$out/last-bytes"
}

printf '%-34s %10s %10s %10s %8s %15s\n' case time 'CPU time' 'peak RSS' files 'total size'
for spiral in square archimedean; do
    flag=()
    [[ $spiral == archimedean ]] && flag=(--archimedean)
    if [[ $cases == a0 ]]; then
        label="A0 $spiral"
        args=(--spacing 4 --length 7000 --size 9933x14043 "${flag[@]}")
    elif [[ $cases == 40k ]]; then
        label="40000x40000 $spiral"
        args=(--spacing 2 --length 20000 --size 40000x40000 "${flag[@]}")
    else
        label="100000x100000 $spiral"
        args=(--spacing 2 --length 50000 --size 100000x100000 "${flag[@]}")
    fi
    run "$label, PNG" "${args[@]}" --output "$out/poster.png"
    png=$(cat "$out/last-bytes")
    run "$label, pyramid" "${args[@]}" --tiles "$out/pyramid"
    pyramid=$(cat "$out/last-bytes")
    printf '%-34s %s\n' "$label, pyramid / PNG size" "$(awk "BEGIN { printf \"%.2f\", $pyramid / $png }")"
done
