#!/usr/bin/env bash
# A soundtrack with --play and --list, as a user meets it: under a pseudo-terminal a folder
# plays in order, each song with its tagged length; the lines; a failing song; Ctrl+C skips
# a song and twice ends them all with 130; --list needs no display; and from a desktop one
# xterm plays the whole queue. Archives: a solid RAR set plays from a private folder that is
# gone afterwards, however the queue ends; damage and junk are told. The songs are SPC files
# and the archives RAR files written here, Pelmora a recorder.
# Usage: queue_test.sh LOADER WRITE_RAR
set -euo pipefail

loader=$1
write_rar=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/testlib.sh" queue
source "$here/../support/loaderlib.sh"
unset PELMORA_LOADER_TERMINAL

# A Pelmora that records each start: its song's name and its time limit on one line of
# runs/order, and its terminal; songs named "fail" end with 3, "long" ones play 30 s (their
# process ids in runs/long.pids, so that the test ends just those).
pelmora="$work/Player Dir/pelmora"
mkdir -p "$work/Player Dir"
cat >"$pelmora" <<SCRIPT
#!/bin/sh
PATH=/usr/bin:/bin
limit=
while [ \$# -gt 1 ]; do [ "\$1" = -t ] && limit=\$2; shift; done
echo "\$(basename "\$1") \$limit" >>"$runs/order"
tty >>"$runs/ttys"
echo "\$(dirname "\$1") \$(stat -c %a "\$(dirname "\$1")")" >>"$runs/folders"
cp "\$1" "$runs/got.\$(basename "\$1")"
case "\$1" in *fail*) exit 3 ;; *long*) echo \$\$ >>"$runs/long.pids" && exec sleep 30 ;; esac
exit 0
SCRIPT
chmod 755 "$pelmora"

set_folder="$work/Some Game"
mkdir -p "$set_folder"
spc "$set_folder/01 Title.spc" --title "Title Screen" --game "Some Game" --length 2 --fade 500
spc "$set_folder/2 Map.spc"
spc "$set_folder/10 Boss fail.spc" --title "Boss" --game "Some Game" --artist "Composer" \
    --length 95
echo "not a song" >"$set_folder/notes.txt"
settings_file "$work/config" "$pelmora" "" ""

# in_a_terminal COMMAND: runs the loader's command under a pseudo-terminal, without a
# display; its output in $work/script.log, its status in $status.
in_a_terminal() {
    status=0
    env -u DISPLAY XDG_CONFIG_HOME="$work/config" script -qec "$1" /dev/null </dev/null \
        >"$work/script.log" 2>&1 || status=$?
}

# ---- A folder plays in order, each song for its tagged length ----
in_a_terminal "'$loader' --play '$set_folder'"
[[ $status -eq 1 ]] || fail "a queue with a failing song ended with $status, not 1"
[[ $(cat "$runs/order") == $'01 Title.spc 0:03\n2 Map.spc 3:00\n10 Boss fail.spc 1:35' ]] ||
    fail "the queue played: $(cat "$runs/order")"
grep -qx $'1/3  0:03  Title Screen - Some Game\r' "$work/script.log" || fail "no line for song 1"
grep -qx $'2/3  3:00  2 Map.spc\r' "$work/script.log" || fail "no line for song 2"
grep -qx $'3/3  1:35  Boss - Some Game - Composer\r' "$work/script.log" || fail "no line for song 3"
grep -qx $'pelmora-loader: 3/3: Pelmora ended with status 3\r' "$work/script.log" ||
    fail "no line for the failing song"
[[ $(sort -u "$runs/ttys" | wc -l) -eq 1 && $(head -n1 "$runs/ttys") == /dev/pts/* ]] ||
    fail "the songs did not all play on the one terminal"
ok "a folder plays in natural order on the terminal, each for its tagged length, a failure told, status 1"

# ---- A time limit the user set applies to every song ----
rm -f "$runs/order"
printf '%s\r\n' "$pelmora" "" "" " 1 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " \
    "1" "" 22050 100 " 0  0  0  1 " >"$work/config/pelmoral.cfg"
in_a_terminal "'$loader' --play '$set_folder/2 Map.spc' '$set_folder/01 Title.spc'"
[[ $status -eq 0 ]] || fail "two good songs ended with $status"
[[ $(cat "$runs/order") == $'2 Map.spc 1:00\n01 Title.spc 1:00' ]] ||
    fail "the user's limit was not kept: $(cat "$runs/order")"
settings_file "$work/config" "$pelmora" "" ""
ok "files named one by one keep their order, and the user's own time limit applies to each"

# ---- --list: the queue --play would play, without a display or Pelmora ----
status=0
env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$loader" --list "$set_folder" \
    >"$work/list.out" 2>"$work/list.err" || status=$?
[[ $status -eq 0 ]] || fail "--list ended with $status"
printf '%s\t%s\t%s\t%s\t%s\t%s\n' \
    1/3 0:03 "Title Screen" "Some Game" "" "$set_folder/01 Title.spc" \
    2/3 3:00 "" "" "" "$set_folder/2 Map.spc" \
    3/3 1:35 Boss "Some Game" Composer "$set_folder/10 Boss fail.spc" >"$work/list.expected"
cmp -s "$work/list.expected" "$work/list.out" || fail "--list printed: $(cat "$work/list.out")"
mkdir -p "$work/empty"
status=0
err=$(env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$loader" --list "$work/empty" 2>&1) ||
    status=$?
[[ $status -eq 2 && $err == "pelmora-loader: '$work/empty': no song in it" ]] ||
    fail "--list of a folder without songs: status $status, $err"
in_a_terminal "'$loader' --play '$work/empty'"
[[ $status -eq 2 ]] || fail "--play of a folder without songs ended with $status"
ok "--list prints each song's place, length, tags and path; a folder without songs is one line and 2"

# ---- A looped queue whose every song fails ends rather than going round and round ----
rm -f "$runs/order"
in_a_terminal "timeout 20 '$loader' --play --repeat '$set_folder/10 Boss fail.spc' '$set_folder/10 Boss fail.spc'"
[[ $status -eq 1 ]] || fail "a looped queue of failing songs ended with $status"
grep -qx $'pelmora-loader: no song of the queue could be played, one after another; it ends\r' \
    "$work/script.log" || fail "the looped queue's end was not told: $(cat "$work/script.log")"
[[ $(grep -c . "$runs/order") -eq 2 ]] || fail "the looped queue played: $(cat "$runs/order")"
ok "a looped queue whose every song fails in a row ends, told, with 1"

# ---- Ctrl+C ends the song that plays; twice within a second ends the queue with 130 ----
long_set="$work/Long Set"
mkdir -p "$long_set"
for n in 1 2 3 4; do spc "$long_set/$n long.spc"; done
rm -f "$runs/order"
tmux -L pelmora-queue -f /dev/null new-session -d -x 120 -y 30 \
    "env -u DISPLAY XDG_CONFIG_HOME='$work/config' '$loader' --play '$long_set'; echo \$? >'$work/status'"
pids+=("$(tmux -L pelmora-queue display -p '#{pane_pid}')")
played() { [[ $(wc -l <"$runs/order" 2>/dev/null) -ge $1 ]]; }
wait_for 10 played 1 || fail "the first long song did not start"
sleep 1.5
tmux -L pelmora-queue send-keys C-c
wait_for 10 played 2 || fail "Ctrl+C did not go on to the next song"
sleep 1.5
tmux -L pelmora-queue send-keys C-c
sleep 0.3
tmux -L pelmora-queue send-keys C-c
wait_for 10 test -s "$work/status" || fail "Ctrl+C twice did not end the queue"
[[ $(cat "$work/status") -eq 130 ]] || fail "Ctrl+C twice ended the queue with $(cat "$work/status")"
[[ $(grep -c . "$runs/order") -le 3 ]] || fail "the queue went on after Ctrl+C twice"
tmux -L pelmora-queue kill-server 2>/dev/null || true
ok "Ctrl+C skips to the next song, and twice within a second ends the queue with status 130"

# ---- From a desktop: one xterm plays the whole queue, titled after the game ----
mkdir -p "$work/termbin"
ln -s "$(command -v xterm)" "$work/termbin/xterm"
rm -f "$runs/order" "$runs/ttys"
env XDG_CONFIG_HOME="$work/config" PATH="$work/termbin" "$loader" --play "$set_folder" \
    </dev/null >"$work/loader.log" 2>&1 &
loader_pid=$!
pids+=("$loader_pid")
wait_for 10 windows --onlyvisible --name '^Pelmora - Some Game$' ||
    fail "no terminal titled after the game"
wait_for 10 loader_ended || fail "the loader did not end after the terminal's watch"
wait "$loader_pid" || fail "the loader ended with $?"
wait_for 15 played 3 || fail "the terminal did not play the whole queue"
[[ $(sort -u "$runs/ttys" | wc -l) -eq 1 ]] || fail "the songs played on more than one terminal: $(cat "$runs/ttys")"
[[ $(windows --onlyvisible --class xterm | wc -l) -le 1 ]] || fail "more than one terminal"
no_window --onlyvisible --name '^Pelmora Loader$' ||
    fail "--play opened the loader's window"
ok "--play of a folder from a desktop plays it all in one titled xterm, and the loader ends first"

# ---- A solid RAR set plays from a private folder, which is gone afterwards ----
rm -f "$runs/order" "$runs/folders" "$runs"/got.*
"$write_rar" "$work/Some Game.rsn" "Some Game/10 Boss fail.spc" "$set_folder/10 Boss fail.spc" \
    "Some Game/2 Map.spc" "$set_folder/2 Map.spc" "Some Game/info.txt" "$set_folder/notes.txt" \
    "Some Game/01 Title.spc" "$set_folder/01 Title.spc"
in_a_terminal "'$loader' --play '$work/Some Game.rsn'"
[[ $status -eq 1 ]] || fail "the set with a failing song ended with $status, not 1"
[[ $(cat "$runs/order") == $'01 Title.spc 0:03\n2 Map.spc 3:00\n10 Boss fail.spc 1:35' ]] ||
    fail "the set played: $(cat "$runs/order")"
while read -r folder mode; do
    [[ $folder == "$XDG_RUNTIME_DIR"/pelmora-loader.* && $mode == 700 ]] ||
        fail "a song played from $folder, mode $mode"
done <"$runs/folders"
for song in "01 Title.spc" "2 Map.spc" "10 Boss fail.spc"; do
    cmp -s "$set_folder/$song" "$runs/got.$song" || fail "$song was not the member's bytes"
done
grep -qx $'3/3  1:35  Boss - Some Game - Composer\r' "$work/script.log" || fail "no tagged line"
[[ -z $(ls -A "$XDG_RUNTIME_DIR") ]] || fail "the set left $(ls -A "$XDG_RUNTIME_DIR")"
ok "a solid RAR set plays in order from a private folder, the members' bytes exactly, and leaves nothing"

env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$loader" --list "$work/Some Game.rsn" \
    >"$work/list.out" || fail "--list of the set ended with $?"
[[ $(cut -f1,2,3,6 "$work/list.out") == "1/3"$'\t'"0:03"$'\t'"Title Screen"$'\t'"$work/Some Game.rsn/Some Game/01 Title.spc"* ]] ||
    fail "--list of the set printed: $(cat "$work/list.out")"
[[ -z $(ls -A "$XDG_RUNTIME_DIR") ]] || fail "--list left $(ls -A "$XDG_RUNTIME_DIR")"
ok "--list of a set reads each song's tag and leaves nothing"

# ---- A song of an archive by the name --list gives it ----
second=$(sed -n 2p "$work/list.out" | cut -f6)
[[ $second == "$work/Some Game.rsn/Some Game/2 Map.spc" ]] || fail "--list named the song $second"
rm -f "$runs/order"
in_a_terminal "'$loader' --play '$second'"
[[ $status -eq 0 && $(cat "$runs/order") == "2 Map.spc 3:00" ]] ||
    fail "--play of $second alone: status $status, $(cat "$runs/order")"
"$write_rar" "$work/Climb.rsn" "../up.spc" "$set_folder/2 Map.spc"
rm -f "$runs/order"
in_a_terminal "'$loader' --play '$work/Climb.rsn/../up.spc'"
[[ $status -eq 0 && $(cat "$runs/order") == "up.spc 3:00" && ! -e "$work/up.spc" ]] ||
    fail "a member named with .. : status $status, $(cat "$runs/order")"
for missing in "$work/Some Game.rsn/Some Game/99 Missing.spc" "$work/Some Game.rsn/../Some Game/2 Map.spc"; do
    status=0
    err=$(env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$loader" --list "$missing" 2>&1) ||
        status=$?
    [[ $status -eq 2 && $err == "pelmora-loader: '$missing': no song of that name in the archive" ]] ||
        fail "--list of a member the set lacks: status $status, $err"
done
ok "ARCHIVE/MEMBER plays and lists that song alone, a member named with .. stays inside, a missing one is one line and 2"

# ---- However the queue ends: Ctrl+C twice, the terminal closing, SIGTERM, SIGKILL ----
"$write_rar" "$work/Long.rsn" "1 long.spc" "$long_set/1 long.spc" "2 long.spc" \
    "$long_set/2 long.spc" "3 long.spc" "$long_set/3 long.spc"
run_folder_shown() { compgen -G "$XDG_RUNTIME_DIR/pelmora-loader.*" >/dev/null; }
in_tmux() { # SESSION: plays the long set in a new tmux session
    rm -f "$runs/order" "$work/status"
    tmux -L pelmora-queue -f /dev/null new-session -d -s "$1" -x 120 -y 30 \
        "env -u DISPLAY XDG_CONFIG_HOME='$work/config' '$loader' --play '$work/Long.rsn' 2>'$work/set.log'; echo \$? >'$work/status'"
    wait_for 10 played 1 || fail "$1: the first song of the set did not start"
    run_folder_shown || fail "$1: no private folder while the set plays"
}
loader_of_set() { pgrep -f -- "--play $work/Long.rsn" | head -n1; }

in_tmux twice
tmux -L pelmora-queue send-keys -t twice C-c
sleep 0.3
tmux -L pelmora-queue send-keys -t twice C-c
wait_for 10 test -s "$work/status" || fail "Ctrl+C twice did not end the set"
[[ $(cat "$work/status") -eq 130 ]] || fail "Ctrl+C twice ended the set with $(cat "$work/status")"
run_folder_shown && fail "Ctrl+C twice left the private folder"

in_tmux closed
set_loader=$(loader_of_set)
tmux -L pelmora-queue kill-session -t closed
wait_for 10 sh -c "! kill -0 $set_loader" || fail "closing the terminal did not end the loader"
run_folder_shown && fail "closing the terminal left the private folder"

in_tmux terminated
set_loader=$(loader_of_set)
kill -TERM "$set_loader"
wait_for 10 test -s "$work/status" || fail "SIGTERM did not end the set"
[[ $(cat "$work/status") -eq 143 ]] || fail "SIGTERM ended the set with $(cat "$work/status")"
run_folder_shown && fail "SIGTERM left the private folder"

in_tmux killed
set_loader=$(loader_of_set)
kill -KILL "$set_loader"
wait_for 10 test -s "$work/status" || fail "SIGKILL did not end the loader"
run_folder_shown || fail "SIGKILL removed the folder, which no handler can do"
xargs kill <"$runs/long.pids" 2>/dev/null || true
tmux -L pelmora-queue kill-server 2>/dev/null || true
in_a_terminal "'$loader' --play '$work/Some Game.rsn'"
[[ -z $(ls -A "$XDG_RUNTIME_DIR") ]] || fail "the next run left $(ls -A "$XDG_RUNTIME_DIR")"
ok "the private folder goes on Ctrl+C twice, on the terminal closing and on SIGTERM; after SIGKILL, with the next run"

# ---- Damage and junk ----
rm -f "$runs/order"
head -c 100000 "$work/Some Game.rsn" >"$work/cut.rsn"
in_a_terminal "'$loader' --play '$work/cut.rsn'"
[[ $status -ne 0 ]] || fail "a set cut short ended with 0"
grep -q "^pelmora-loader: '$work/cut.rsn': cut short" "$work/script.log" ||
    fail "no line names the cut set: $(cat "$work/script.log")"
played 1 || fail "the songs before the damage did not play"
! grep -q 'rar\.c:' "$work/script.log" || fail "the library's own notes reached the terminal"
head -c 3000 /dev/urandom >"$work/junk.rsn"
in_a_terminal "'$loader' --play '$work/junk.rsn'"
[[ $status -eq 2 ]] || fail "junk named .rsn ended with $status"
[[ $(grep -c . "$work/script.log") -eq 1 ]] &&
    grep -q "^pelmora-loader: '$work/junk.rsn': not a RAR, 7z or zip archive" "$work/script.log" ||
    fail "junk named .rsn said: $(cat "$work/script.log")"
status=0
err=$(env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$loader" "$work/junk.rsn" 2>&1) ||
    status=$?
[[ $status -eq 2 && $err == "pelmora-loader: '$work/junk.rsn': not a RAR, 7z or zip archive" ]] ||
    fail "the set window given junk: status $status, $err"
ok "a set cut short plays what it can and says so; junk is one line and 2, for the set window too"

# ---- Names that hold escapes, line breaks or controls change no terminal ----
python3 - "$work/hostile.zip" "$set_folder/01 Title.spc" <<'PYTHON'
import sys, zipfile
song = open(sys.argv[2], "rb").read()
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("\x1b]0;owned\x07 01.spc", song)
    z.writestr("\u009b2J\u202e 02.spc", song)
    link = zipfile.ZipInfo("\x1b]52;c;aGk=\x07 forged\n1/1\t0:03.spc")
    link.external_attr = 0o120777 << 16
    z.writestr(link, "/etc/passwd")
PYTHON
status=0
env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$loader" --list "$work/hostile.zip" \
    >"$work/hostile.out" 2>"$work/hostile.err" || status=$?
[[ $status -eq 2 && $(wc -l <"$work/hostile.out") -eq 2 && $(wc -l <"$work/hostile.err") -eq 1 ]] ||
    fail "--list of hostile names: status $status, $(cat -v "$work/hostile.out" "$work/hostile.err")"
! LC_ALL=C grep -qP '[\x00-\x08\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\xe2\x80[\xa8-\xae]' \
    "$work/hostile.out" "$work/hostile.err" ||
    fail "a control reached the terminal: $(cat -v "$work/hostile.out" "$work/hostile.err")"
grep -qF "$work/hostile.zip/?]0;owned? 01.spc" "$work/hostile.out" ||
    fail "the name was not shown with ?: $(cat -v "$work/hostile.out")"
in_a_terminal "'$loader' --play '$work/hostile.zip'"
! LC_ALL=C grep -qP '\x1b\]|\x07|\xc2\x9b' "$work/script.log" ||
    fail "--play let a control through: $(cat -v "$work/script.log")"
ok "names with escapes, line breaks, C1 and bidirectional controls show as ? in every line"

# ---- The archive modules, each loaded the first time an archive needs it ----
# Where the modules lie beside the program, as the build and the package lay them out.
module_dir=$(cd "$(dirname "$loader")/.." && find lib -name unarr-decoder.so -printf '%h')
mkdir -p "$work/bare/bin" "$work/bare/$module_dir"
cp "$loader" "$work/bare/bin/pelmora-loader"
for module in absent broken; do
    status=0
    err=$(env -u DISPLAY XDG_CONFIG_HOME="$work/config" "$work/bare/bin/pelmora-loader" \
        --list "$work/Some Game.rsn" "$set_folder/2 Map.spc" 2>&1 >"$work/list.out") || status=$?
    # The loader reads a RAR set's headers itself; each song's bytes need the module.
    [[ $status -eq 2 && $(grep -c . <<<"$err") -eq 3 &&
        $(grep -vc "^pelmora-loader: '$work/Some Game.rsn/Some Game/[^']*': the loader's archive module could not be loaded (.*unarr-decoder.so" <<<"$err") -eq 0 ]] ||
        fail "a $module module: status $status, $err"
    [[ $(cut -f6 "$work/list.out") == "$set_folder/2 Map.spc" ]] ||
        fail "a $module module kept the plain song from the list: $(cat "$work/list.out")"
    echo "not a shared object" >"$work/bare/$module_dir/unarr-decoder.so"
done
ok "without its archive modules, or with a broken one, each song of an archive is one line and 2, and plain songs still list"

finish
