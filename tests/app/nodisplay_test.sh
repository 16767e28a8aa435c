#!/usr/bin/env bash
# varnik-spirale with no display, or one it cannot reach: one line that says so
# and how to run it under Xvfb, exit status 1; --help and --version still answer,
# with status 0; an unknown option is refused with status 2, before any window.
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

# A display named but not there (a number no X server here listens on), or the
# X platform asked for without one: the same one line, naming the display.
number=7301
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
    number=$((number + 1))
done
errors=$(env -u WAYLAND_DISPLAY DISPLAY=:$number "$program" 2>&1 >/dev/null)
status=$?
if [[ $status != 1 || $(printf '%s\n' "$errors" | wc -l) != 1 || $errors != *"no graphical display (cannot connect to DISPLAY=:$number)"* || $errors != *xvfb-run* ]]; then
    echo "FAIL: with DISPLAY=:$number, which no server serves, status $status and: $errors"
    failed=1
fi
errors=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" 2>&1 >/dev/null)
status=$?
if [[ $status != 1 || $(printf '%s\n' "$errors" | wc -l) != 1 || $errors != *"no graphical display (DISPLAY and WAYLAND_DISPLAY are not set)"* ]]; then
    echo "FAIL: with QT_QPA_PLATFORM=xcb and no DISPLAY, status $status and: $errors"
    failed=1
fi

# An option that is neither ours nor Qt's, or an argument: refused, no window.
for words in "--bogus" "-platform offscreen --bogus" "picture.png"; do
    # shellcheck disable=SC2086 # the words are meant to split
    errors=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 20 "$program" $words 2>&1 >/dev/null)
    status=$?
    last=${words##* }
    if [[ $status != 2 || $errors != *"'$last'; see varnik-spirale --help"* ]]; then
        echo "FAIL: varnik-spirale $words gave status $status and: $errors"
        failed=1
    fi
done

for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" 2>&1)
    status=$?
    if [[ $status != 0 || $out != *varnik-spirale* ]]; then
        echo "FAIL: $option without a display gave status $status and: $out"
        failed=1
    fi
done
exit $failed
