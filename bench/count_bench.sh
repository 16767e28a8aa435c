#!/usr/bin/env bash
# Time, processor time and peak memory of varnik-render --count-k on the counts of
# the README's table, by hand (never part of the test run): k^2 + k + 41 for
# k < 10^9; the same in 4 parts run one after the other and summed (their processor
# time against the single run's); with --long also k^2 + 1 for k <= 10^10, values past
# 2^64, alone and in 4 parts (some minutes each). An earlier renderer, when given, counts the first line too, for
# the ratio.
# Usage: bench/count_bench.sh RENDERER [--long] [EARLIER_RENDERER]
set -euo pipefail
renderer=$1
shift
long=
[[ ${1:-} == --long ]] && { long=1; shift; }
earlier=${1:-}
[[ -x /usr/bin/time ]] || { echo "needs GNU time (apt-get install time)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run() { # LABEL RENDERER ARGUMENTS...: prints the line, wall and processor seconds, peak MB
    local label=$1 program=$2
    shift 2
    /usr/bin/time -f '%e %U %S %M' -o "$out/time" "$program" --quiet "$@" >"$out/line"
    read -r wall user system kilobytes <"$out/time"
    printf '%-34s %8.1f s %8.1f s CPU %6d MB  %s\n' "$label" "$wall" "$(echo "$user + $system" | bc)" \
        $((kilobytes / 1024)) "$(cat "$out/line")"
    echo "$user + $system" | bc >"$out/cpu"
}

printf '%-34s %10s %14s %9s  %s\n' count wall processor 'peak RSS' line
euler=(--mark 'k^2+k+41' --count-k 0..999999999)
[[ -n $earlier ]] && { run "k^2+k+41, k < 10^9, earlier" "$earlier" "${euler[@]}"; before=$(cat "$out/cpu"); }
run "k^2+k+41, k < 10^9" "$renderer" "${euler[@]}"
[[ -n $earlier ]] && single=$(cat "$out/cpu")
[[ -n $earlier ]] && echo "processor time: $(echo "scale=1; $before / $single" | bc) times less than the earlier renderer's"
parts() { # LABEL ARGUMENTS...: the count in 4 parts one after the other, summed, against the last single run
    local label=$1 single total=0
    single=$(cat "$out/cpu")
    shift
    for i in 1 2 3 4; do
        run "  part $i/4" "$renderer" "$@" --part "$i/4"
        cp "$out/line" "$out/part-$i.txt"
        total=$(echo "$total + $(cat "$out/cpu")" | bc)
    done
    echo "$label in 4 parts summed: $("$renderer" --sum-counts "$out"/part-*.txt); processor time $total s," \
        "$(echo "scale=3; $total / $single" | bc) times the single run's"
}
parts "k^2+k+41" "${euler[@]}"
if [[ -n $long ]]; then
    square=(--mark 'k^2+1' --count-k 1..10000000000)
    run "k^2+1, k <= 10^10" "$renderer" "${square[@]}"
    echo "published (OEIS A206709, b <= 10^10): primes=312357934"
    parts "k^2+1" "${square[@]}"
fi
