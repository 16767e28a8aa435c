#!/usr/bin/env bash
# Processor time per 10^7 values of --count-k near the top of k^2 + 1 counts, measured
# on the parts a real run does (--part I/N of the whole range, the last part, where
# the values are largest), with peak memory; by hand, never part of the test run.
#   near 10^10: the last of 10 parts of 1..10^10 (10^9 values, about a minute)
#   near 10^11: the last of 11 parts of 1..10^11 (9.1 * 10^9 values, some minutes)
#   near 10^12: the last of 101 parts of 1..10^12 (9.9 * 10^9 values, with --long:
#               half an hour or more on two cores)
# the top piece of 2^28 k that --resume keeps, ending at 10^10, 10^11, 3 * 10^11,
# 6 * 10^11 and 10^12 (some 20 s each on two cores): far out the survivors are
# proven, the cost per value does not depend on the range, and the whole count's
# time is read off these pieces;
# and the short range the first measure was taken on (999990000000..10^12, 10^7
# values, where survivors are tested instead of sieving to 10^12).
# With an earlier renderer the same parts run on it too, for the ratio (near 10^12
# only with --long, and expect hours). The whole count's time is extrapolated from
# the parts: part time * parts, an upper bound, since lower parts sieve with fewer primes.
# Usage: bench/count_parts_bench.sh RENDERER [--long] [EARLIER_RENDERER]
set -euo pipefail
renderer=$1
shift
long=
[[ ${1:-} == --long ]] && { long=1; shift; }
earlier=${1:-}
[[ -x /usr/bin/time ]] || { echo "needs GNU time (apt-get install time)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
threads=${THREADS:-2}

run() { # LABEL PARTS RENDERER ARGUMENTS...: processor seconds per 10^7 values, the whole count's extrapolation
    local label=$1 parts=$2 program=$3
    shift 3
    nice /usr/bin/time -f '%e %U %S %M' -o "$out/time" "$program" --quiet --threads "$threads" "$@" >"$out/line"
    read -r wall user system kilobytes <"$out/time"
    local values cpu
    values=$(sed -n 's/.*values=\([0-9]*\).*/\1/p' "$out/line")
    cpu=$(echo "$user + $system" | bc)
    printf '%-36s %8.1f s wall %9.1f s CPU %7.3f s CPU per 10^7 %6d MB  whole count ~%6.1f h CPU\n' "$label" \
        "$wall" "$cpu" "$(echo "scale=4; $cpu * 10000000 / $values" | bc)" $((kilobytes / 1024)) \
        "$(echo "scale=2; $cpu * $parts / 3600" | bc)"
    echo "    $(cat "$out/line")"
}

cases=("near 10^10|10|--mark k^2+1 --count-k 1..10000000000 --part 10/10"
    "near 10^11|11|--mark k^2+1 --count-k 1..100000000000 --part 11/11")
[[ -n $long ]] && cases+=("near 10^12|101|--mark k^2+1 --count-k 1..1000000000000 --part 101/101")
for c in "${cases[@]}"; do
    IFS='|' read -r label parts arguments <<<"$c"
    read -ra words <<<"$arguments"
    run "$label" "$parts" "$renderer" "${words[@]}"
    if [[ -n $earlier && ($label != "near 10^12" || -n $long) ]]; then
        run "$label, earlier" "$parts" "$earlier" "${words[@]}"
    fi
done
piece=$((1 << 28))
for top in 10000000000 100000000000 300000000000 600000000000 1000000000000; do
    run "piece of 2^28 k ending at $top" $((1000000000000 / piece + 1)) "$renderer" \
        --mark 'k^2+1' --count-k $((top - piece + 1))..$top
done
run "short range 999990000000..10^12" 100000 "$renderer" --mark 'k^2+1' --count-k 999990000000..1000000000000
[[ -n $earlier ]] && run "  the same, earlier" 100000 "$earlier" --mark 'k^2+1' --count-k 999990000000..1000000000000
exit 0
