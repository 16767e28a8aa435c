#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
out=build/start-picture.png
build/bin/varnik-render --output "$out"
echo "The window is not built yet; the start picture is drawn to $out"
