#!/usr/bin/env bash
# Measures our number theory beside FLINT (primality, factoring) and primesieve
# (sieving a range) on a view's work, to show why the program carries its own.
# By hand, never part of the test run; installs the two libraries if missing.
# Usage: bench/compare_libraries.sh
set -euo pipefail
here=$(dirname "$(realpath "$0")")
top=$(dirname "$here")
missing=()
for package in libflint-dev libprimesieve-dev; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
c++ -std=c++20 -O2 -I"$top/numtheory" -o "$out/compare" "$here/compare_libraries.cpp" \
    "$top/numtheory/primality.cpp" "$top/numtheory/primeruns.cpp" "$top/numtheory/factors.cpp" "$top/numtheory/sievingprimes.cpp" \
    -lflint -lprimesieve -lgmp
"$out/compare"
