#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, if any is missing.
set -euo pipefail

packages=(
    cmake g++ ninja-build              # the build
    qt6-base-dev qt6-qpa-plugins       # Qt 6 Widgets, moc/uic, QtTest; the xcb and offscreen platforms
    fonts-dejavu-core                  # a font, so text metrics do not depend on what happens to be installed
    qt6-translations-l10n              # Qt's own dialogs in German
    libgtest-dev libbenchmark-dev      # GoogleTest and Google Benchmark
    libmpfr-dev                        # the tests' exact values for the extended arithmetic, sine and cosine
    xvfb xauth xdotool imagemagick     # the end-to-end test of the real window
    dpkg-dev lintian                   # the Debian package: dpkg-shlibdeps for its dependencies, and its check
    desktop-file-utils appstream       # validating the desktop entry and the AppStream metainfo
    zlib1g-dev pngcheck librsvg2-bin   # the renderer's PNG writer; checking its PNG files and rasterising its SVG
    chromium                           # the browser the viewer's test drives
    firefox-esr                        # the second browser the explorer page's test opens it in
    libdeflate-dev pkg-config          # the renderer's fast compressor, found through pkg-config
    libisal-dev                        # and its fastest, for a picture pyramid's smaller levels
    libprimesieve-dev                  # the polynomial sieve's large sieving primes
    libcli11-dev                       # the renderer's command line
    libavcodec-dev libavformat-dev libswscale-dev # films: VP9 and H.264 encoders, WebM and MP4, RGB to YUV
    ffmpeg                             # ffprobe and ffmpeg, which the tests read the films back with
    clang lld wasi-libc                # the explorer page's core for WebAssembly: compiler, linker, C library
    libc++-dev-wasm32 libclang-rt-dev-wasm32 # and its C++ library and the compiler's runtime
    slurmctld slurmd slurm-client munge # the test of a --count-k job array on a one-node Slurm
)
# Node.js and npm: the viewer's libraries and its test. Debian's, unless a node
# with npm is installed already (another build of Node.js would conflict).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} > 0)); then
    echo "Installing ${missing[*]}" >&2
    sudo=()
    if ((EUID != 0)); then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The viewer's npm packages (OpenSeadragon, and puppeteer-core and pngjs for its
# test), exactly as web/package-lock.json pins them; after this the build needs
# no network. puppeteer-core downloads no browser: the test uses Debian's.
web="$(cd "$(dirname "$0")/../web" && pwd)"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json" 2>/dev/null; then
    echo "Installing the viewer's npm packages into $web/node_modules" >&2
    (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp "$web/package-lock.json" "$web/node_modules/.installed-lock.json"
fi
