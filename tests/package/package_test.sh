#!/usr/bin/env bash
# Builds the two Debian packages from the release build and checks them as a
# distribution would: the desktop entry and the AppStream metainfo validate, each
# package holds what it must, the dependencies come from the binaries (the
# renderer's name no Qt, the window's name the renderer), the programs run from a
# scratch root, and lintian finds no error or warning.
# Usage: package_test.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR VERSION
set -euo pipefail
source_dir=$1
build_dir=$2
out=$3
version=$4

rm -rf "$out"
mkdir -p "$out"
fail() {
    echo "FAIL: $*"
    exit 1
}

desktop-file-validate "$source_dir/resources/varnik-spirale.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$source_dir/resources/org.varnik.Spirale.metainfo.xml" ||
    fail "appstreamcli validate"

cpack --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack; see $out/cpack.log"
arch=$(dpkg --print-architecture)
render_deb="$out/varnik-render_${version}_$arch.deb"
window_deb="$out/varnik-spirale_${version}_$arch.deb"
[[ -f "$render_deb" ]] || fail "no $render_deb"
[[ -f "$window_deb" ]] || fail "no $window_deb"

# Each package's files, without the folders, against the list of what it must hold.
contents() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort
}
contents "$render_deb" >"$out/render-contents.txt"
contents "$window_deb" >"$out/window-contents.txt"
cat >"$out/render-expected.txt" <<'LIST'
usr/bin/varnik-render
usr/share/doc/varnik-render/changelog.gz
usr/share/doc/varnik-render/copyright
usr/share/doc/varnik-spirale/openseadragon-LICENSE.txt
usr/share/man/man1/varnik-render.1.gz
LIST
# The viewer of --tiles, the explorer page and the Slurm scripts, as the build gathered them.
(cd "$build_dir/share" && find varnik-spirale -type f | sed 's|^|usr/share/|') >>"$out/render-expected.txt"
sort -o "$out/render-expected.txt" "$out/render-expected.txt"
cat >"$out/window-expected.txt" <<'LIST'
usr/bin/varnik-spirale
usr/share/applications/varnik-spirale.desktop
usr/share/doc/varnik-spirale/changelog.gz
usr/share/doc/varnik-spirale/copyright
usr/share/icons/hicolor/64x64/apps/varnik-spirale.png
usr/share/icons/hicolor/scalable/apps/varnik-spirale.svg
usr/share/man/man1/varnik-spirale.1.gz
usr/share/metainfo/org.varnik.Spirale.metainfo.xml
LIST
diff -u "$out/render-expected.txt" "$out/render-contents.txt" || fail "varnik-render's files differ from the list above"
diff -u "$out/window-expected.txt" "$out/window-contents.txt" || fail "varnik-spirale's files differ from the list above"

# The renderer's dependencies come from its binary and name no Qt, so a compute
# node installs it without a desktop toolkit; the window's name Qt and the renderer.
render_depends=$(dpkg-deb -f "$render_deb" Depends)
[[ "$render_depends" == *libc6* ]] || fail "varnik-render's Depends is not from the binary: $render_depends"
[[ "$render_depends" != *qt* && "$render_depends" != *Qt* ]] || fail "varnik-render depends on Qt: $render_depends"
window_depends=$(dpkg-deb -f "$window_deb" Depends)
[[ "$window_depends" == *libqt6widgets6* && "$window_depends" == *libc6* ]] ||
    fail "varnik-spirale's Depends is not from the binary: $window_depends"
[[ "$window_depends" == *"varnik-render (= $version)"* ]] || fail "varnik-spirale does not depend on varnik-render: $window_depends"
for deb in "$render_deb" "$window_deb"; do
    [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "$deb: version"
done
[[ "$(dpkg-deb -f "$render_deb" Package)" == varnik-render && "$(dpkg-deb -f "$window_deb" Package)" == varnik-spirale ]] ||
    fail "package names"

# The renderer runs from a scratch root of its package alone.
dpkg-deb -x "$render_deb" "$out/root"
[[ "$("$out/root/usr/bin/varnik-render" --version)" == "varnik-render $version" ]] || fail "varnik-render --version"
! ldd "$out/root/usr/bin/varnik-render" | grep -qi qt || fail "varnik-render links Qt"
"$out/root/usr/bin/varnik-render" --size 64x48 --archimedean --output "$out/small.png" || fail "a small render"
[[ "$(head -c 8 "$out/small.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "small.png is no PNG"
"$out/root/usr/bin/varnik-render" --size 300x200 --quiet --tiles "$out/pyramid" || fail "a small pyramid"
[[ -f "$out/pyramid/index.html" && -f "$out/pyramid/openseadragon/openseadragon.min.js" ]] ||
    fail "the pyramid has no viewer: the installed program did not find its page"
zcat "$out/root/usr/share/man/man1/varnik-render.1.gz" | grep -q '^\.TH VARNIK-RENDER 1' || fail "man page"
# The Slurm job script, runnable, refusing to run outside a job array.
sbatch_script="$out/root/usr/share/varnik-spirale/slurm/count.sbatch"
[[ -x "$sbatch_script" ]] || fail "count.sbatch is missing or not executable"
! env -u SLURM_ARRAY_TASK_ID "$sbatch_script" 'k^2+1' 1..10 "$out/counts" 2>/dev/null || fail "count.sbatch ran outside an array"
search_script="$out/root/usr/share/varnik-spirale/slurm/search.sbatch"
[[ -x "$search_script" ]] || fail "search.sbatch is missing or not executable"
! env -u SLURM_ARRAY_TASK_ID "$search_script" "$out/search" 'k^2+k+A' A=1..10 2>/dev/null ||
    fail "search.sbatch ran outside an array"
# The window beside it.
dpkg-deb -x "$window_deb" "$out/root"
[[ "$(env -u DISPLAY "$out/root/usr/bin/varnik-spirale" --version)" == "varnik-spirale $version" ]] ||
    fail "varnik-spirale --version"
zcat "$out/root/usr/share/man/man1/varnik-spirale.1.gz" | grep -q '^\.TH VARNIK-SPIRALE 1' || fail "window man page"

for deb in "$render_deb" "$window_deb"; do
    lintian --fail-on error,warning "$deb" >"$out/lintian.log" 2>&1 || {
        cat "$out/lintian.log"
        fail "lintian on $deb"
    }
done
echo "PASS: $render_deb and $window_deb validate, hold what they must, the renderer without Qt, run from a scratch root, and lintian is content"
