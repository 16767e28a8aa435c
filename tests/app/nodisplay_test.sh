#!/usr/bin/env bash
# varnik-spirale with no display: one line that says so and how to run it under
# Xvfb, exit status 1; --help and --version still answer, with status 0.
# Usage: nodisplay_test.sh PROGRAM
set -uo pipefail
program=$1
failed=0

errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
status=$?
if [[ $status != 1 ]]; then
    echo "FAIL: without a display the exit status is $status, not 1"
    failed=1
fi
if [[ $(printf '%s\n' "$errors" | wc -l) != 1 || $errors != *"no graphical display"* || $errors != *xvfb-run* ]]; then
    echo "FAIL: without a display the message is not one line naming xvfb-run: $errors"
    failed=1
fi

for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" 2>&1)
    status=$?
    if [[ $status != 0 || $out != *varnik-spirale* ]]; then
        echo "FAIL: $option without a display gave status $status and: $out"
        failed=1
    fi
done
exit $failed
