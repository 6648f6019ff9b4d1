#!/usr/bin/env bash
# Checks the built .deb: lintian finds no error or warning, its dependencies are runtime
# libraries found by dpkg-shlibdeps and the font, its desktop entry, AppStream metadata and
# manual page validate, and the installed program starts and keeps its window open.
# As root the package is really installed and removed again; otherwise it is unpacked.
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

installed=false
if [[ $(id -u) -eq 0 ]]; then
    dpkg -i "$deb" >/dev/null
    installed=true
    trap 'dpkg -r pelmora-loader >/dev/null; rm -rf "$work"' EXIT
    root=/
else
    dpkg-deb -x "$deb" "$work/root"
    root="$work/root"
fi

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

# The program starts and is still running two seconds later, waiting for the user.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$root/usr/bin/pelmora-loader" &
program=$!
sleep 2
kill -0 "$program" || { echo "the installed program did not stay up" >&2; exit 1; }
kill "$program"
wait "$program" 2>/dev/null || true
echo "package ok (installed: $installed): $deb"
