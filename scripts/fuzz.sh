#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a while, by hand; never part of CI.
# Usage: scripts/fuzz.sh NAME [SECONDS]   NAME: strtoint redraw canvas renderoptions polynomial searchform filmscript
# New inputs go to build-fuzz/corpus/NAME; copy the ones worth keeping (and every
# crash, once fixed) into fuzz/corpus/NAME, where the normal test run replays them.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/fuzz.sh NAME [SECONDS]}
seconds=${2:-300}

scripts/install-deps.sh
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q 'install ok installed'; then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$name-fuzz"
mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name"
exec "build-fuzz/bin/$name-fuzz" -max_total_time="$seconds" -artifact_prefix="build-fuzz/findings/$name/" \
    "build-fuzz/corpus/$name" "fuzz/corpus/$name"
