#!/usr/bin/env bash
# The real program's command line as a user meets it: with no display at all (over ssh, on a
# console) --help and --version answer and usage errors end with 2, while a start that needs
# a window ends with one line and status 1 instead of Qt's abort; a FILE that cannot be read
# ends with the system's reason; and a file named like one of Qt's own options stays a file.
# Usage: cli_test.sh LOADER VERSION
set -euo pipefail

loader=$1
version=$2
source "$(dirname "$0")/../support/testlib.sh" cli
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$loader" "$@"; }

out=$(run --help 2>/dev/null) || fail "--help ended with status $?"
[[ $out == "Usage: pelmora-loader [OPTION]... [FILE]"* ]] || fail "--help printed: $out"
out=$(run -v 2>/dev/null) || fail "-v ended with status $?"
[[ $out == "pelmora-loader $version" ]] || fail "-v printed: $out"
ok "--help and --version answer without a display"

status=0
err=$(run --bogus 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 && $err == *"Unknown option 'bogus'"* ]] || fail "--bogus: status $status, $err"
status=0
err=$(run /nonexistent/song.spc 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 && $err == "pelmora-loader: '/nonexistent/song.spc': no such file" ]] ||
    fail "a missing file: status $status, $err"
ok "usage errors end with status 2 without a display"

touch "$work/song.spc"
expect_no_window() { # WHY ARGUMENT...
    local why=$1 status=0 err
    shift
    err=$("$@" 2>&1 >/dev/null) || status=$?
    [[ $status -eq 1 ]] || fail "$*: status $status, not 1"
    [[ $err == "pelmora-loader: cannot open a window: $why" ]] || fail "$*: said: $err"
}
expect_no_window "no display (DISPLAY and WAYLAND_DISPLAY are not set)" run
expect_no_window "no display (DISPLAY and WAYLAND_DISPLAY are not set)" run "$work/song.spc"
expect_no_window "the display could not be reached (DISPLAY=:59)" \
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:59 "$loader" "$work/song.spc"
# Qt's Wayland platform and libwayland say it too, each in its own words: held back.
expect_no_window "the display could not be reached (WAYLAND_DISPLAY=nowhere)" \
    env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=nowhere "$loader"
expect_no_window "no display (DISPLAY and WAYLAND_DISPLAY are not set)" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM \
    XDG_SESSION_TYPE=wayland "$loader"
ok "with no display, or one that cannot be reached, one line and status 1, never an abort"

# A FILE that its user cannot read, for a user whom permissions bind.
chmod 000 "$work/song.spc"
unprivileged
status=0
err=$("${as_user[@]}" env -u DISPLAY "$loader" "$work/song.spc" 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 && $err == "pelmora-loader: '$work/song.spc': Permission denied" ]] ||
    fail "an unreadable file: status $status, $err"
ok "a FILE that cannot be read ends with status 2 and the system's reason"

# "-reverse" after "--" is a file, not Qt's option that mirrors the window: both windows are
# the same, pixel for pixel.
start_xvfb
export DISPLAY=$x_display
cd "$work"
touch -- -reverse
mkdir -p "$work/config"
shot() { # NAME ARGUMENT...
    local name=$1 window
    shift
    env XDG_CONFIG_HOME="$work/config" "$loader" "$@" >"$work/$name.log" 2>&1 &
    pids+=($!)
    window=$(wait_window 15 --onlyvisible --name '^Pelmora Loader$') ||
        fail "$name: no window"
    sleep 0.5
    import -window "$window" "$work/$name.png"
    kill "${pids[-1]}"
    wait_for 10 no_window --onlyvisible --name '^Pelmora Loader$'
}
shot dashes -- -reverse
shot path ./-reverse
[[ $(compare -metric AE "$work/dashes.png" "$work/path.png" null: 2>&1) == 0 ]] ||
    fail "the window of '-- -reverse' is not the window of './-reverse'"
ok "a file named -reverse after -- opens the window laid out left to right"

finish
