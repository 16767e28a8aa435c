#!/usr/bin/env bash
# Peak memory and time of varnik-render's SVG beside its PNG of the same picture,
# by hand (never part of the test run): the SVG should need no more memory than
# the PNG, on every layout.
# Usage: bench/svg_bench.sh RENDERER [EARLIER_RENDERER] [SIZE] [LAYOUT] [LENGTH]
#   (SIZE default 100000x100000, LAYOUT archimedean, LENGTH 70000; e.g. "" 20000x20000 hex 10000)
set -euo pipefail
renderer=$1
earlier=${2:-}
size=${3:-100000x100000}
layout=${4:-archimedean}
length=${5:-70000}
[[ -x /usr/bin/time ]] || { echo "needs GNU time (apt-get install time)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
args=(--layout "$layout" --spacing 2 --length "$length" --size "$size" --quiet)

run() { # LABEL RENDERER FILE
    /usr/bin/time -f '%e %M' -o "$out/time" "$2" "${args[@]}" --output "$out/$3" >/dev/null 2>&1 ||
        { echo "$1: failed"; return; }
    read -r seconds kilobytes <"$out/time"
    printf '%-36s %8.2f s %8d MB %10d KB\n' "$1" "$seconds" $((kilobytes / 1024)) $(($(stat -c %s "$out/$3") / 1024))
    rm -f "$out/$3"
}

printf '%-36s %10s %11s %13s\n' "$size $layout" time 'peak RSS' 'file size'
[[ -n $earlier ]] && run "SVG, earlier renderer" "$earlier" poster.svg
run "SVG" "$renderer" poster.svg
run "PNG" "$renderer" poster.png
