#!/usr/bin/env bash
# pelmora-loader --play as a file manager and a terminal start it: from a desktop, Pelmora
# plays in a real xterm (the only terminal) with the arguments F5 would give, and the loader
# ends without a window; a missing Pelmora leads to the window; from a terminal, Pelmora
# takes the loader's place there, with no display at all.
# Usage: play_test.sh LOADER
set -euo pipefail

loader=$1
source "$(dirname "$0")/../support/testlib.sh" play
source "$(dirname "$0")/../support/loaderlib.sh"
unset PELMORA_LOADER_TERMINAL

mkdir -p "$work/Player Dir" "$work/My Songs" "$work/termbin"
ln -s "$(command -v xterm)" "$work/termbin/xterm"
song="$work/My Songs/a b; \$(touch INJECTED) 'q' \"d\".spc"
touch "$song" "$work/My Songs/saved.spc"
cd "$work"

no_loader_window() { no_window --onlyvisible --name '^Pelmora Loader$'; }

# play_from_desktop CONFIG [ARGUMENT...]: the loader with --play, no terminal on its input,
# and xterm alone on its PATH.
play_from_desktop() {
    local config=$1
    shift
    env XDG_CONFIG_HOME="$config" PATH="$work/termbin" "$loader" --play "$@" </dev/null \
        >"$work/loader.log" 2>&1 &
    loader_pid=$!
    pids+=("$loader_pid")
}

# ---- From a desktop: in a terminal window, and the loader ends first ----
console_player "$work/Player Dir/player" desktop 0 4
settings_file "$work/desktop" "$work/Player Dir/player" "$work/My Songs/saved.spc" ""
cp "$work/desktop/pelmoral.cfg" "$work/saved.cfg"
play_from_desktop "$work/desktop" "$song"
wait_for 10 test -e "$runs/desktop.args" || fail "--play started no player"
cmp -s <(expected_arguments "$song") "$runs/desktop.args" || fail "--play gave other arguments"
[[ $(cat "$runs/desktop.tty") == terminal ]] || fail "the player had no terminal"
windows --onlyvisible --name '^Pelmora - a b; ' >/dev/null || fail "no titled terminal"
no_loader_window || fail "--play opened the loader's window"
wait_for 10 loader_ended || fail "the loader did not end"
wait "$loader_pid" || fail "the loader ended with $?"
[[ ! -e $runs/desktop.done ]] || fail "the loader waited for the player"
cmp -s "$work/saved.cfg" "$work/desktop/pelmoral.cfg" || fail "--play changed the settings file"
[[ ! -e INJECTED ]] || fail "the song path ran as code"
wait_for 10 test -e "$runs/desktop.done" || fail "the player did not end"
wait_for 10 no_xterm || fail "the terminal stayed after the player"
ok "--play FILE from a desktop plays in a terminal window and ends before Pelmora, no window"

# ---- The same record as the window's: cut, clamped and "All" ----
console_player "$work/Player Dir/player" cut 0
mkdir -p "$work/cut"
printf '%s\r\n' "$work/Player Dir/player" "$song" "" " 0 " " 1 " " 0 " " 2 " " 1 " " 0 " \
    " 0 " " 0 " " 0 " " 0 " " 7" "5 " 4410000 1e3 " 1  2  1  0 " >"$work/cut/pelmoral.cfg"
play_from_desktop "$work/cut"
wait_for 10 test -e "$runs/cut.args" || fail "--play with the saved song started no player"
mv "$runs/cut.args" "$runs/cut-played.args"
wait_for 10 no_xterm || fail "the terminal stayed after the player"
export PELMORA_LOADER_TERMINAL=none
start_loader "$work/cut"
key F5
wait_for 10 test -e "$runs/cut.args" || fail "F5 started no player"
cmp -s "$runs/cut-played.args" "$runs/cut.args" || fail "--play and F5 gave other arguments"
printf '%s\0' -d 12345678 -8 -m -g 0 -u 100 -f 44100 -t "7:5 " "$song" >"$work/cut.expected"
cmp -s "$work/cut.expected" "$runs/cut.args" || fail "not the arguments of a cut, clamped file"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the loader"
unset PELMORA_LOADER_TERMINAL
ok "--play and F5 give Pelmora the same arguments for a file the window cuts and clamps"

# ---- A missing Pelmora: "Doh!", no terminal, then the window holding FILE ----
settings_file "$work/missing" "$work/absent/pelmora" "" ""
play_from_desktop "$work/missing" "$song"
doh=$(doh_box) || fail "no \"Doh!\" for a missing Pelmora"
no_loader_window || fail "the window opened before the message was closed"
no_xterm || fail "a terminal opened"
answer_doh "$doh"
focus_loader_window
key ctrl+s
wait_for 10 grep -qF "$song" "$work/missing/pelmoral.cfg" || fail "the window does not hold FILE"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the loader"
ok "a missing Pelmora is told, opens no terminal, and leads to the window holding FILE"

# ---- A set whose Pelmora cannot start: "Doh!", then the window with the saved song ----
python3 -c "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('1.spc', 'x')" \
    "$work/My Songs/Some Game.zip"
settings_file "$work/set" "$work/absent/pelmora" "$work/My Songs/saved.spc" ""
for set in "$work/My Songs/Some Game.zip" "$work/My Songs"; do
    play_from_desktop "$work/set" "$set"
    doh=$(doh_box) || fail "no \"Doh!\" for a set whose Pelmora is missing"
    answer_doh "$doh"
    focus_loader_window
    key ctrl+s
    sleep 0.5
    grep -qF "$work/My Songs/saved.spc" "$work/set/pelmoral.cfg" ||
        fail "the window took $set as its music file: $(sed -n 2p "$work/set/pelmoral.cfg")"
    key ctrl+q
    wait_for 10 loader_ended || fail "Ctrl+Q did not end the loader"
done
ok "a set whose Pelmora cannot start is told, and the window opens with the saved song, not the set"

# ---- No song at all: F5's message, then the window ----
settings_file "$work/nosong" "$work/Player Dir/player" "" ""
play_from_desktop "$work/nosong"
doh=$(doh_box) || fail "no \"Doh!\" for no song to play"
no_loader_window || fail "the window opened before the message was closed"
answer_doh "$doh"
focus_loader_window
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the loader"
ok "--play with no song is told, then the window opens"

# ---- From a terminal, over ssh: no display, Pelmora on the same terminal, its status ----
console_player "$work/Player Dir/player" here 3
settings_file "$work/here" "$work/Player Dir/player" "" ""
status=0
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/here" script -qec \
    "tty >'$runs/outer.ttyname'; exec '$loader' --play '$work/My Songs/saved.spc'" \
    /dev/null </dev/null >"$work/script.log" 2>&1 || status=$?
[[ $status -eq 3 ]] || fail "the loader's status was $status, not the player's 3"
cmp -s <(expected_arguments "$work/My Songs/saved.spc") "$runs/here.args" ||
    fail "the player in the terminal got other arguments"
[[ $(cat "$runs/here.ttyname") == "$(cat "$runs/outer.ttyname")" ]] ||
    fail "the player ran on $(cat "$runs/here.ttyname"), not $(cat "$runs/outer.ttyname")"
ok "--play in a terminal with no display runs Pelmora on that terminal, with its status"

settings_file "$work/here" "$work/absent/pelmora" "$work/My Songs/saved.spc" ""
status=0
env -u DISPLAY XDG_CONFIG_HOME="$work/here" script -qec "'$loader' --play" /dev/null \
    </dev/null >"$work/script.log" 2>&1 || status=$?
[[ $status -eq 127 ]] || fail "a missing Pelmora in a terminal ended with $status"
grep -qx $'pelmora-loader: Pelmora/SPC file not found or incorrect executable!\r' \
    "$work/script.log" || fail "no one-line message: $(cat "$work/script.log")"
ok "a missing Pelmora in a terminal is one line on standard error and status 127"

# F5's order everywhere: without a song, that comes before whether Pelmora can be found.
settings_file "$work/here" "$work/absent/pelmora" "" ""
status=0
env -u DISPLAY XDG_CONFIG_HOME="$work/here" script -qec "'$loader' --play" /dev/null \
    </dev/null >"$work/script.log" 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "no song and a missing Pelmora in a terminal ended with $status"
grep -qx $'pelmora-loader: No SPC file selected!\r' "$work/script.log" ||
    fail "no one-line message: $(cat "$work/script.log")"
ok "no song and a missing Pelmora in a terminal is F5's first answer, \"No SPC file selected!\", and 2"

# ---- A terminal that fails at once: its box, and status 1 ----
mkdir -p "$work/failbin"
printf '#!/bin/sh\nexit 1\n' >"$work/failbin/xterm"
chmod 755 "$work/failbin/xterm"
console_player "$work/Player Dir/player" unplayed 0
settings_file "$work/failing" "$work/Player Dir/player" "$work/My Songs/saved.spc" ""
env XDG_CONFIG_HOME="$work/failing" PATH="$work/failbin" "$loader" --play </dev/null \
    >"$work/loader.log" 2>&1 &
loader_pid=$!
pids+=("$loader_pid")
doh=$(doh_box) || fail "no \"Doh!\" for a terminal that failed at once"
answer_doh "$doh"
status=0
wait "$loader_pid" || status=$?
[[ $status -eq 1 ]] || fail "--play from a desktop ended with $status after the terminal failed"
no_loader_window || fail "the window opened after the terminal failed"
ok "--play from a desktop whose terminal fails at once says so and ends with 1"

# ---- A Pelmora script without "#!" runs as shells run it, on every path ----
no_shebang() { # KIND STATUS: a console player of KIND without its "#!" line
    console_player "$work/Player Dir/$1.full" "$1" "$2"
    tail -n +2 "$work/Player Dir/$1.full" >"$work/Player Dir/$1"
    chmod 755 "$work/Player Dir/$1"
}
no_shebang bare-here 3
settings_file "$work/bare" "$work/Player Dir/bare-here" "" ""
status=0
env -u DISPLAY XDG_CONFIG_HOME="$work/bare" script -qec \
    "'$loader' --play '$work/My Songs/saved.spc'" /dev/null </dev/null >"$work/script.log" 2>&1 ||
    status=$?
[[ $status -eq 3 ]] || fail "a player without #! in a terminal ended with $status, not 3"
cmp -s <(expected_arguments "$work/My Songs/saved.spc") "$runs/bare-here.args" ||
    fail "other arguments without #!"
no_shebang bare-direct 0
settings_file "$work/bare" "$work/Player Dir/bare-direct" "$song" ""
export PELMORA_LOADER_TERMINAL=none
start_loader "$work/bare"
key F5
wait_for 10 test -e "$runs/bare-direct.args" || fail "F5 without a terminal did not run it"
no_doh_box || fail "a player without #! was called not found"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the loader"
unset PELMORA_LOADER_TERMINAL
no_shebang bare-xterm 0
settings_file "$work/bare" "$work/Player Dir/bare-xterm" "$song" ""
play_from_desktop "$work/bare"
wait_for 10 test -e "$runs/bare-xterm.args" || fail "--play through xterm did not run it"
cmp -s <(expected_arguments "$song") "$runs/bare-xterm.args" || fail "other arguments in xterm"
wait_for 10 loader_ended || fail "the loader did not end"
[[ ! -e INJECTED ]] || fail "the song path ran as code"
ok "a Pelmora script without #! plays in a terminal, through xterm and with no terminal at all"

finish
