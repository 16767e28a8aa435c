#!/usr/bin/env bash
# Builds everything and runs every test. Under CI (CI=true) compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
werror=OFF
if [[ "${CI:-}" == "true" ]]; then
    werror=ON
fi
cmake --preset release -DVARNIK_WARNINGS_AS_ERRORS="$werror" >/dev/null
cmake --build --preset release
ctest --preset release --parallel "$(nproc)"
