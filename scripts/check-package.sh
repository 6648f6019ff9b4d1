#!/usr/bin/env bash
# Checks the built .deb: its dependencies are runtime libraries found by dpkg-shlibdeps, its
# desktop entry validates, and the installed program starts and keeps its window open.
# As root the package is really installed and removed again; otherwise it is unpacked.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail

deb=$(ls -t "$1"/pelmora-loader_*.deb | head -n1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

desktop-file-validate "$root/usr/share/applications/pelmora-loader.desktop"
for size in 16x16 32x32; do
    test -f "$root/usr/share/icons/hicolor/$size/apps/pelmora-loader.png"
done
test -f "$root/usr/share/icons/hicolor/scalable/apps/pelmora-loader.svg"

# The program starts and is still running two seconds later, waiting for the user.
XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen "$root/usr/bin/pelmora-loader" &
program=$!
sleep 2
kill -0 "$program" || { echo "the installed program did not stay up" >&2; exit 1; }
kill "$program"
wait "$program" 2>/dev/null || true
echo "package ok (installed: $installed): $deb"
