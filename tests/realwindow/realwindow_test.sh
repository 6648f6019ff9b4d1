#!/usr/bin/env bash
# Drives the real pelmora-loader in a private Xvfb server with xdotool, as a user would, and
# checks only what it produces: the programs it starts, their arguments, the settings file,
# its windows. Usage: realwindow_test.sh LOADER CLOSE_WINDOW_TOOL
set -euo pipefail

loader=$1
close_window=$2
source "$(dirname "$0")/../support/testlib.sh" realwindow
source "$(dirname "$0")/../support/loaderlib.sh"
mkdir -p "$work/Player Dir" "$work/My Songs"
player="$work/Player Dir/fake player"
tracker="$work/Player Dir/tracker"
write_recorder "$player" player
write_recorder "$tracker" tracker
music="$work/My Songs/a b; \$HOME 'q' \"d\".spc"
other_music="$work/My Songs/other song.spc"

# Started directly, as with no terminal on the machine; the terminal has its own part below.
export PELMORA_LOADER_TERMINAL=none

# ---- F5, Tab and typing, Ctrl+R, Ctrl+S, Ctrl+Q ----
config="$work/config"
settings_file "$config" "$player" "$music" "$tracker"
start_loader "$config"

key F5
wait_for 10 runs_are player 1 || fail "F5 started no player"
cmp -s <(expected_arguments "$music") "$(newest_run player)" ||
    fail "F5 started the player with other arguments"
ok "F5 starts the player with the argument list, blanks and shell characters intact"

key F5
wait_for 10 runs_are player 2 || fail "a second F5 started no second player"
ok "a second F5 starts a second instance"

! grep -E 'libarchive|libunarr|-decoder\.so' "/proc/$loader_pid/maps" >/dev/null ||
    fail "the window mapped the archive libraries"
ok "the window maps no archive library"

key Tab ctrl+a
xdotool type --delay 5 "$other_music"
key F5
wait_for 10 runs_are player 3 || fail "F5 after typing started no player"
cmp -s <(expected_arguments "$other_music") "$(newest_run player)" ||
    fail "the typed music path is not the last argument"
ok "Tab into the music box, typing a path, then F5 hands over the typed path"

key ctrl+r
wait_for 10 runs_are tracker 1 || fail "Ctrl+R started no tracker"
[[ ! -s $(newest_run tracker) ]] || fail "the tracker got arguments"
ok "Ctrl+R starts the tracker without arguments"

key ctrl+s
settings_file "$work/expected" "$player" "$other_music" "$tracker"
wait_for 10 cmp -s "$work/expected/pelmoral.cfg" "$config/pelmoral.cfg" ||
    fail "Ctrl+S did not write the canonical bytes"
ok "Ctrl+S writes the canonical bytes"

xdotool type --delay 5 "_changed"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"
cmp -s "$work/expected/pelmoral.cfg" "$config/pelmoral.cfg" || fail "Ctrl+Q changed the file"
ok "Ctrl+Q ends the program and leaves the file untouched"

# ---- A song named on the command line, relative to the current folder ----
settings_file "$work/named" "$player" "$music" "$tracker"
touch "$other_music"
cd "$work/My Songs"
loader_arguments=("other song.spc")
start_loader "$work/named"
loader_arguments=()
cd - >/dev/null
key ctrl+s
settings_file "$work/expected" "$player" "$other_music" "$tracker"
wait_for 10 cmp -s "$work/expected/pelmoral.cfg" "$work/named/pelmoral.cfg" ||
    fail "the song named on the command line was not saved as an absolute path"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"
ok "a relative FILE on the command line becomes the music file, saved as an absolute path"

# ---- A started player outlives the loader ----
survivor="$work/Player Dir/slow player"
cat >"$survivor" <<SCRIPT
#!/bin/sh
sleep 1
touch "$runs/survived"
SCRIPT
chmod 755 "$survivor"
settings_file "$work/survivor" "$survivor" "$music" "$tracker"
start_loader "$work/survivor"
key F5 ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"
wait_for 10 test -e "$runs/survived" || fail "the player ended with the loader"
ok "a started player keeps running after the loader ends"

# ---- Size hints ----
start_loader "$config"
[[ $(xwininfo -id "$window" | awk '/Width:/ {print $2}') -eq 408 ]] || fail "the window is not 408 wide"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
maximum=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
[[ -n $minimum && $minimum == "$maximum" && $minimum == 408\ by* ]] ||
    fail "the size hints allow resizing: $hints"
ok "the window is 408 pixels wide and cannot be resized"

# ---- The close box ----
key Tab
xdotool type --delay 5 "_changed"
"$close_window" "$window"
wait_for 10 loader_ended || fail "the close box did not end the program"
cmp -s "$work/expected/pelmoral.cfg" "$config/pelmoral.cfg" || fail "the close box changed the file"
ok "the close box ends the program and leaves the file untouched"

# ---- Ctrl+X inside a text box ----
start_loader "$config"
key Tab End
xdotool type --delay 5 "_saved.spc"
key ctrl+x
wait_for 10 loader_ended || fail "Ctrl+X in a text box did not end the program"
settings_file "$work/expected" "$player" "$other_music""_saved.spc" "$tracker"
cmp -s "$work/expected/pelmoral.cfg" "$config/pelmoral.cfg" || fail "Ctrl+X did not save first"
ok "Ctrl+X typed inside a text box saves and ends the program"

# ---- Ctrl+X with text selected cuts; without, it is "Save and Exit" ----
start_loader "$config"
key Tab ctrl+a ctrl+x
sleep 0.5
loader_running || fail "Ctrl+X with text selected ended the program"
[[ $(xclip -o -selection clipboard) == "$other_music""_saved.spc" ]] ||
    fail "Ctrl+X did not cut the selection to the clipboard"
key ctrl+x
wait_for 10 loader_ended || fail "Ctrl+X without a selection did not end the program"
settings_file "$work/expected" "$player" "" "$tracker"
cmp -s "$work/expected/pelmoral.cfg" "$config/pelmoral.cfg" || fail "the cut box was not saved empty"
ok "Ctrl+X cuts selected text, and then, with nothing selected, saves and ends the program"

# ---- What is pasted into a path box is what runs ----
settings_file "$config" "$player" "$music" "$tracker"
start_loader "$config"
key Tab ctrl+a
printf '%s\n' "$other_music" | xclip -selection clipboard
before=$(count_runs player)
key ctrl+v F5
wait_for 10 runs_are player $((before + 1)) || fail "F5 after a paste started no player"
cmp -s <(expected_arguments "$other_music") "$(newest_run player)" ||
    fail "the pasted path's line break reached the player"
before=$(count_runs player)
key ctrl+a
printf '/m/a.spc\0 --evil' | xclip -selection clipboard
key ctrl+v F5
wait_for 10 runs_are player $((before + 1)) || fail "F5 after a NUL paste started no player"
cmp -s <(expected_arguments "$other_music") "$(newest_run player)" ||
    fail "a paste with a NUL changed the path"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"
ok "a pasted path's ending line break is dropped, and a paste with a NUL is refused"

# ---- A player that does not exist ----
missing_config="$work/missing"
settings_file "$missing_config" "$work/absent/pelmora" "$music" "$tracker"
before=$(count_runs player)
start_loader "$missing_config"
key F5
doh=$(wait_window 10 --onlyvisible --name '^Doh!$') ||
    fail "no \"Doh!\" box for a missing player"
runs_are player "$before" || fail "something started for a missing player"
timeout 10 xdotool windowfocus --sync "$doh" || fail "the Doh! box took no focus"
key Return
wait_for 10 no_window --onlyvisible --name '^Doh!$' || fail "OK did not close the box"
loader_running || fail "the loader ended after the message"
ok "a missing player shows \"Doh!\", starts nothing, and the loader stays after OK"
timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus again"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"

# ---- A read-only settings folder, for a user whom permissions bind ----
readonly_config="$work/readonly"
settings_file "$readonly_config" "$player" "$music" "$tracker"
chmod 444 "$readonly_config/pelmoral.cfg"
chmod 555 "$readonly_config"
unprivileged
start_loader "$readonly_config" "${as_user[@]}"
key Tab End
xdotool type --delay 5 "_changed"
key ctrl+x
wait_window 10 --onlyvisible --name '^Doh!$' >/dev/null ||
    fail "no \"Doh!\" box for a failed save"
loader_running || fail "Save and Exit ended the program after a failed save"
cmp -s <(settings_file "$work/expected" "$player" "$music" "$tracker" && cat "$work/expected/pelmoral.cfg") \
    "$readonly_config/pelmoral.cfg" || fail "the failed save changed the file"
ok "a read-only settings folder: the save fails with its message and the window stays open"
kill "$loader_pid"
wait_for 10 loader_ended || fail "the loader did not end when asked to"

# ---- A settings file that exists but cannot be read, for a user whom permissions bind ----
unreadable_config="$work/unreadable"
settings_file "$unreadable_config" "$player" "$music" "$tracker"
chmod 000 "$unreadable_config/pelmoral.cfg"
start_loader "$unreadable_config" "${as_user[@]}"
doh=$(doh_box) || fail "no \"Doh!\" box for a settings file that cannot be read"
answer_doh "$doh"
wait_for 10 no_doh_box || fail "OK did not close the box"
loader_running || fail "the loader ended after the message"
# As the box said, a save cannot replace it either: it is refused, and the file stays.
focus_loader_window
key ctrl+s
doh=$(doh_box) || fail "no \"Doh!\" box for a save over a file the user cannot write"
answer_doh "$doh"
[[ $(stat -c %a "$unreadable_config/pelmoral.cfg") == 0 ]] || fail "the mode 000 file was replaced"
ok "a settings file that cannot be read or written is told when the window opens, and a save refuses it"
kill "$loader_pid"
wait_for 10 loader_ended || fail "the loader did not end when asked to"

# ---- A file the user can write but not read: saving makes one that reads back ----
writeonly_config="$work/writeonly"
settings_file "$writeonly_config" "$player" "$music" "$tracker"
chmod 200 "$writeonly_config/pelmoral.cfg"
if [[ ${#as_user[@]} -gt 0 ]]; then chown -R 65534:65534 "$writeonly_config"; fi
start_loader "$writeonly_config" "${as_user[@]}"
doh=$(doh_box) || fail "no \"Doh!\" box for a write-only settings file"
answer_doh "$doh"
focus_loader_window
key ctrl+s
sleep 1
no_doh_box || fail "the save over a write-only file failed"
[[ $(stat -c %a "$writeonly_config/pelmoral.cfg") == 600 ]] || fail "the saved file cannot be read back"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"
start_loader "$writeonly_config" "${as_user[@]}"
sleep 1
no_doh_box || fail "the saved file could not be read at the next start"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"
ok "a write-only settings file is saved with the owner's read bit, and reads at the next start"

# ---- Pelmora in a real terminal: xterm, found on PATH ----
# A private PATH that holds xterm alone, so that no other terminal of the machine is chosen.
unset PELMORA_LOADER_TERMINAL
mkdir -p "$work/termbin"
ln -s "$(command -v xterm)" "$work/termbin/xterm"
loader_path=(env PATH="$work/termbin")

console_player "$work/Player Dir/console player" console 0
console_player "$work/Player Dir/failing player" failing 3
term_music="$work/My Songs/term song; \$(x) 'q'.spc"
terminal_window() { windows --onlyvisible --name '^Pelmora - term song' | head -n1; }
terminal_open() { [[ -n $(terminal_window) ]]; }
no_terminal_window() { ! terminal_open; }

console_player "$work/Player Dir/console tracker" gui-tracker 0
settings_file "$work/term" "$work/Player Dir/console player" "$term_music" \
    "$work/Player Dir/console tracker"
start_loader "$work/term" "${loader_path[@]}"
key F5
wait_for 10 terminal_open || fail "F5 opened no terminal window"
wait_for 10 test -e "$runs/console.args" || fail "the player did not run in the terminal"
cmp -s <(expected_arguments "$term_music") "$runs/console.args" ||
    fail "the player in the terminal got other arguments"
[[ $(cat "$runs/console.tty") == terminal ]] || fail "the player's input and output are no terminal"
wait_for 10 no_terminal_window || fail "the terminal stayed open after the player ended with 0"
ok "F5 runs the player in xterm on a terminal, with its arguments whole; status 0 closes it"

key ctrl+r
wait_for 10 test -e "$runs/gui-tracker.tty" || fail "Ctrl+R started no tracker"
[[ $(cat "$runs/gui-tracker.tty") == none ]] || fail "the tracker was started on a terminal"
no_terminal_window || fail "a terminal window opened for the tracker"
ok "the tracker is still started directly, without a terminal"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"

settings_file "$work/term" "$work/Player Dir/failing player" "$term_music" "$tracker"
start_loader "$work/term" "${loader_path[@]}"
key F5
wait_for 10 test -e "$runs/failing.args" || fail "the failing player did not run"
terminal=$(terminal_window)
[[ -n $terminal ]] || fail "no terminal window for the failing player"
key ctrl+q
wait_for 10 loader_ended || fail "Ctrl+Q did not end the program"
sleep 1.5
[[ $(terminal_window) == "$terminal" ]] || fail "the window closed though the player ended with 3"
timeout 10 xdotool windowfocus --sync "$terminal" || fail "the terminal took no focus"
key Return
wait_for 10 no_terminal_window || fail "Enter did not close the terminal"
ok "status 3 keeps the terminal open past the loader's end, until Enter"

settings_file "$work/term" "$work/absent/pelmora" "$term_music" "$tracker"
start_loader "$work/term" "${loader_path[@]}"
key F5
doh=$(wait_window 10 --onlyvisible --name '^Doh!$') ||
    fail "no \"Doh!\" box for a missing player with a terminal at hand"
no_terminal_window || fail "a terminal opened for a missing player"
answer_doh "$doh"
ok "a missing player shows \"Doh!\" and opens no terminal"

finish
