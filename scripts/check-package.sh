#!/usr/bin/env bash
# Checks the built .deb: lintian finds no error or warning, its dependencies are runtime
# libraries found by dpkg-shlibdeps (Qt's and the archive libraries among them) and the font, its desktop entries, AppStream metadata and
# manual page validate, every place that shows the version shows the package's, and the
# program, unpacked into a throwaway root, starts and keeps its window open. The system's
# packages, and any copy of the loader installed on it, are left as they are.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail

deb=$(ls -t "$1"/pelmora-loader_*.deb | head -n1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's own check of the package: no error and no warning (information is allowed).
lintian --allow-root --fail-on error,warning "$deb"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt6widgets6* ]] || { echo "no Qt runtime among the dependencies" >&2; exit 1; }
[[ $depends != *-dev* ]] || { echo "a development package among the dependencies" >&2; exit 1; }
[[ $depends == *libunarr1* && $depends == *libarchive13* ]] ||
    { echo "the archive libraries are not among the dependencies" >&2; exit 1; }

dpkg-deb -x "$deb" "$work/root"
root="$work/root"

desktop-file-validate "$root/usr/share/applications/org.example.pelmoraloader.desktop" \
    "$root/usr/share/applications/org.example.pelmoraloader.play.desktop"
for size in 16x16 32x32; do
    test -f "$root/usr/share/icons/hicolor/$size/apps/pelmora-loader.png"
done
test -f "$root/usr/share/icons/hicolor/scalable/apps/pelmora-loader.svg"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.pelmoraloader.metainfo.xml"
[[ -z $(man --warnings -l "$root/usr/share/man/man1/pelmora-loader.1.gz" 2>&1 >/dev/null) ]] ||
    { echo "the manual page has warnings" >&2; exit 1; }
test -f "$root/usr/share/mime/packages/pelmora-loader.xml"
[[ $(dpkg-deb -f "$deb" Depends) == *fonts-liberation* ]] ||
    { echo "fonts-liberation is not a dependency" >&2; exit 1; }

# One version everywhere: the package, --version, the manual page, the changelog and the
# AppStream release.
version=$(dpkg-deb -f "$deb" Version)
shown=(
    "$("$root/usr/bin/pelmora-loader" --version | sed 's/^pelmora-loader //')"
    "$(zcat "$root/usr/share/man/man1/pelmora-loader.1.gz" | sed -n 's/^\.TH .*"pelmora-loader \([^"]*\)".*/\1/p')"
    "$(zcat "$root/usr/share/doc/pelmora-loader/changelog.gz" | sed -n '1s/^pelmora-loader (\(.*\)).*/\1/p')"
    "$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/org.example.pelmoraloader.metainfo.xml")"
)
for each in "${shown[@]}"; do
    [[ $each == "$version" ]] || { echo "versions differ: $version, ${shown[*]}" >&2; exit 1; }
done
echo "one version everywhere: $version"

# The archive module is found where the package puts it: an archive lists.
python3 -c "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('a/1 Song.spc', 'x')" \
    "$work/set.zip"
listed=$(XDG_CONFIG_HOME="$work/config" "$root/usr/bin/pelmora-loader" --list "$work/set.zip")
[[ $listed == "1/1"*"$work/set.zip/a/1 Song.spc" ]] ||
    { echo "the installed program did not list an archive: $listed" >&2; exit 1; }

# The program starts and is still running two seconds later, waiting for the user.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$root/usr/bin/pelmora-loader" &
program=$!
sleep 2
kill -0 "$program" || { echo "the installed program did not stay up" >&2; exit 1; }
kill "$program"
wait "$program" 2>/dev/null || true
echo "package ok: $deb"
