#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target varnik-spirale varnik-render

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    cat >&2 <<'TEXT'
Built build/bin/varnik-spirale, but there is no display to show its window on
(neither DISPLAY nor WAYLAND_DISPLAY is set). Either
  - run this command again from a desktop session (or over ssh -X), or
  - start it in a virtual X server: xvfb-run -s '-screen 0 1280x1024x24' build/bin/varnik-spirale
    (the window is then invisible; take screenshots with ImageMagick's import), or
  - draw the picture into a file without a window: build/bin/varnik-render --output spiral.png
TEXT
    exit 1
fi
exec build/bin/varnik-spirale
