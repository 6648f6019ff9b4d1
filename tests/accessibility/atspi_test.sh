#!/usr/bin/env bash
# The real loader and its set window under a private Xvfb and their own session and
# accessibility buses, walked over AT-SPI as Orca would by atspi_check.py and
# atspi_set_check.py. Usage: atspi_test.sh LOADER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z ${PELMORA_ATSPI_SESSION:-} ]]; then
    exec env PELMORA_ATSPI_SESSION=1 dbus-run-session -- "$0" "$@" 2>&1
fi

loader=$1
source "$here/../support/testlib.sh" atspi
start_xvfb
export DISPLAY=$x_display

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>/dev/null &
pids+=($!)

# Settings with a player that is not there, so that F5 shows "Doh!".
mkdir -p "$work/config"
printf '%s\r\n' "$work/absent/pelmora" "$work/song.spc" "" " 1 " " 0 " " 0 " " 0 " " 0 " \
    " 0 " " 0 " " 0 " " 0 " " 0 " "" "" 22050 100 " 0  0  0  1 " >"$work/config/pelmoral.cfg"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    PELMORA_LOADER_TERMINAL=none "$loader" >"$work/loader.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/atspi_check.py" || fail "a screen reader does not hear the window right"

# A set of two songs in a folder and one in an archive, for the set window.
mkdir -p "$work/set"
spc "$work/set/1.spc" --title "Title Screen" --game "Game W" --length 1
spc "$work/set/2.spc" --title "Map" --game "Game W" --length 2
python3 -c "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').write(sys.argv[2], '3.spc')" \
    "$work/set.zip" "$work/set/2.spc"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$loader" "$work/set" "$work/set.zip" >"$work/set.log" 2>&1 &
pids+=($!)

/usr/bin/python3 "$here/atspi_set_check.py" || fail "a screen reader does not hear the set window right"
