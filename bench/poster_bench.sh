#!/usr/bin/env bash
# Whole-program timings of varnik-render for posters: wall time, processor time
# (user and system, which other work on a shared machine disturbs less), peak
# resident memory and file size, for each case, by hand (never part of the test run).
# Usage: bench/poster_bench.sh RENDERER [EARLIER_RENDERER] [CASES]
#   CASES: a0 (default), strip (100000x10000, a tenth of the largest poster
#   through its centre), 100k (100000x100000, minutes) or threads (the strip's
#   square at 1, 2, 16 and 256 threads) or layouts (20000x20000, spacing 2, for
#   every layout and, on the square spiral, every set of numbers). With an earlier renderer, each case runs
#   with both side by side, for a ratio measured on the same machine in the same
#   run; the earlier renderer gets no --compression.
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
    /usr/bin/time -f '%e %U %S %M' -o "$out/time" "$program" "$@" --quiet --output "$out/poster.png" 2>/dev/null >/dev/null ||
        { echo "$label: failed"; return; }
    read -r seconds user system kilobytes <"$out/time"
    printf '%-52s %8.2f s %8.2f s %6d MB %8d KB\n' "$label" "$seconds" "$(awk "BEGIN { print $user + $system }")" \
        $((kilobytes / 1024)) $(($(stat -c %s "$out/poster.png") / 1024))
}

# Each compression of the renderer, then the earlier renderer, for one poster.
compare() { # LABEL ARGS...
    local label=$1
    shift
    [[ -n $earlier ]] && run "$label, earlier renderer" "$earlier" "$@"
    run "$label, fast" "$renderer" "$@" --compression fast
    run "$label, small" "$renderer" "$@" --compression small
}

printf '%-52s %10s %10s %9s %11s\n' case time 'processor' 'peak RSS' 'file size'
case $cases in
a0)
    for spiral in square archimedean; do
        flag=()
        [[ $spiral == archimedean ]] && flag=(--archimedean)
        args=(--spacing 4 --length 7000 --size 9933x14043 "${flag[@]}")
        compare "A0 $spiral" "${args[@]}"
        run "A0 $spiral, fast, 1 thread" "$renderer" "${args[@]}" --threads 1
    done
    ;;
strip | 100k)
    size=100000x10000
    [[ $cases == 100k ]] && size=100000x100000
    for spiral in square archimedean; do
        flag=()
        [[ $spiral == archimedean ]] && flag=(--archimedean)
        compare "$size $spiral, spacing 2, length 50000" --spacing 2 --length 50000 --size $size "${flag[@]}"
    done
    ;;
layouts)
    for layout in square archimedean sacks hex vogel; do
        run "20000x20000 $layout, spacing 2, length 14200" "$renderer" --layout $layout --spacing 2 --length 14200 \
            --size 20000x20000
    done
    for numbers in twins random omega; do
        run "20000x20000 square, $numbers" "$renderer" --numbers $numbers --spacing 2 --length 14200 --size 20000x20000
    done
    ;;
threads)
    for threads in 1 2 16 256; do
        args=(--spacing 2 --length 50000 --size 100000x10000 --threads "$threads")
        [[ -n $earlier ]] && run "100000x10000 square, $threads threads, earlier" "$earlier" "${args[@]}"
        run "100000x10000 square, $threads threads" "$renderer" "${args[@]}"
    done
    ;;
*)
    echo "unknown cases '$cases': a0, strip, 100k, threads or layouts" >&2
    exit 2
    ;;
esac
