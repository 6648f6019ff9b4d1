#!/usr/bin/env bash
# The set window as a user meets it, in a private X server with xterm as the only terminal:
# "pelmora-loader FOLDER" and "pelmora-loader SET.rsn" open it titled after the game; Enter on
# a row plays from it to the end in one terminal window, as --play does, and the window stays;
# Open in the Loader hands the song to the loader's window, which saves it; Esc closes.
# Usage: setwindow_test.sh LOADER WRITE_RAR
set -euo pipefail

loader=$1
write_rar=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/testlib.sh" setwindow
source "$here/../support/loaderlib.sh"
unset PELMORA_LOADER_TERMINAL

# A Pelmora that records the songs it plays, by title, one line each.
pelmora="$work/pelmora"
cat >"$pelmora" <<SCRIPT
#!/bin/sh
for song; do :; done
echo "\$(dd if="\$song" bs=1 skip=46 count=32 2>/dev/null | tr -d '\\000')" >>"$runs/order"
SCRIPT
chmod 755 "$pelmora"
settings_file "$work/config" "$pelmora" "" ""
mkdir -p "$work/termbin"
ln -s "$(command -v xterm)" "$work/termbin/xterm"

set_folder="$work/Some Game"
mkdir -p "$set_folder"
spc "$set_folder/1 Title.spc" --title "Title Screen" --game "Game W" --length 1
spc "$set_folder/2 Map.spc" --title "Map" --game "Game W" --length 1
spc "$set_folder/10 Boss.spc" --title "Boss" --game "Game W" --length 1
"$write_rar" "$work/Some Game.rsn" "Game/1 Title.spc" "$set_folder/1 Title.spc" \
    "Game/2 Map.spc" "$set_folder/2 Map.spc" "Game/10 Boss.spc" "$set_folder/10 Boss.spc"

# open_set NAME: the set window on NAME, focused, in $set_window.
open_set() {
    env XDG_CONFIG_HOME="$work/config" PATH="$work/termbin:/usr/bin:/bin" "$loader" "$1" \
        >"$work/loader.log" 2>&1 &
    loader_pid=$!
    pids+=("$loader_pid")
    set_window=$(wait_window 15 --onlyvisible --name '^Game W - Pelmora Loader$') ||
        fail "no set window titled after the game for $1"
    timeout 10 xdotool windowfocus --sync "$set_window" || fail "the set window took no focus"
}
played() { [[ $(wc -l <"$runs/order" 2>/dev/null) -ge $1 ]]; }

# ---- A folder: Enter on the second row plays it and the rest, in one terminal ----
open_set "$set_folder"
key Down Return
wait_for 15 played 2 || fail "Enter on the second row played: $(cat "$runs/order" 2>/dev/null)"
[[ $(cat "$runs/order") == $'Map\nBoss' ]] || fail "the set played: $(cat "$runs/order")"
windows --onlyvisible --name '^Game W - Pelmora Loader$' >/dev/null ||
    fail "the set window did not stay open"
ok "Enter on a row plays it and the rows after it in one terminal window, and the window stays"

# ---- Open in the Loader: the loader's window takes the song, and saves it ----
timeout 10 xdotool windowfocus --sync "$set_window"
key Up alt+o
focus_loader_window
key ctrl+s
wait_for 10 grep -qF "$set_folder/1 Title.spc" "$work/config/pelmoral.cfg" ||
    fail "the loader's window did not take the song: $(sed -n 2p "$work/config/pelmoral.cfg")"
ok "Open in the Loader hands the song to the loader's window, which saves it"
key ctrl+q
timeout 10 xdotool windowfocus --sync "$set_window"
key Escape
wait_for 10 loader_ended || fail "Esc did not close the set window"

# ---- An archive: the whole set from the first row, nothing left behind ----
rm -f "$runs/order"
open_set "$work/Some Game.rsn"
key Return
wait_for 15 played 3 || fail "the archive's set played: $(cat "$runs/order" 2>/dev/null)"
[[ $(cat "$runs/order") == $'Title Screen\nMap\nBoss' ]] || fail "the set played: $(cat "$runs/order")"
wait_for 10 sh -c "[ -z \"\$(ls -A '$XDG_RUNTIME_DIR')\" ]" ||
    fail "the set left $(ls -A "$XDG_RUNTIME_DIR")"
key ctrl+w
wait_for 10 loader_ended || fail "Ctrl+W did not close the set window"
ok "an archive's set window plays the set from its first row and leaves nothing; Ctrl+W closes"

finish
