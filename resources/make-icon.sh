#!/usr/bin/env bash
# Regenerates the icon's bitmaps from varnik-spirale.svg, the icon's source:
# a 64x64 PNG with 256 colours and a one-bit transparency mask, and the same
# image as the .ico that Windows builds embed. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp --suffix=.png)
trap 'rm -f "$tmp"' EXIT
convert -background none varnik-spirale.svg -resize 64x64 "PNG32:$tmp"
convert "$tmp" -channel A -threshold 50% +channel -colors 255 PNG8:varnik-spirale.png
convert varnik-spirale.png varnik-spirale.ico
