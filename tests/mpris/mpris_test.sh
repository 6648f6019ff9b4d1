#!/usr/bin/env bash
# A soundtrack steered as the desktop steers players, over a private session bus with
# playerctl and dbus-send: the queue's name and identity; the song's metadata from its tag;
# pause and play reaching Pelmora alone; next, previous, stop and the status at the end; a
# looped and a shuffled queue; a follower that sees each change; a queue without a bus, and
# on a bus that refuses the name; and the queue that a desktop's --play opens in xterm. The
# songs are SPC files written here, Pelmora a recorder that stays until it is ended.
# Usage: mpris_test.sh LOADER WRITE_RAR
set -euo pipefail

loader=$1
write_rar=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/testlib.sh" mpris
source "$here/../support/loaderlib.sh"
unset PELMORA_LOADER_TERMINAL

# A Pelmora that records each start as "NAME PID" on a line of runs/order and stays, as one
# process, until it is ended; songs named "short" end by themselves at once.
pelmora="$work/pelmora"
cat >"$pelmora" <<SCRIPT
#!/bin/sh
PATH=/usr/bin:/bin
while [ \$# -gt 1 ]; do shift; done
echo "\$(basename -- "\$1") \$\$" >>"$runs/order"
case "\$1" in *short*) sleep 0.2; exit 0 ;; esac
exec sleep 120
SCRIPT
chmod 755 "$pelmora"
settings_file "$work/config" "$pelmora" "" ""

game="$work/Some Game"
mkdir -p "$game"
spc "$game/1 long.spc" --title "Title Screen" --game "Some Game" --artist "Composer" --length 95
spc "$game/2 long.spc" --title "Map" --game "Some Game" --artist "Composer"
spc "$game/3 long.spc"
shorts="$work/Short Set"
mkdir -p "$shorts"
for n in 1 2 3 4; do spc "$shorts/$n short.spc" --title "Short $n"; done

# A session bus of the test's own, which lets every name be had but the ones in $1.
# bus_config FILE [DENIED_PREFIX]
bus_config() {
    local deny=""
    [[ -z ${2:-} ]] || deny="<deny own_prefix=\"$2\"/>"
    cat >"$1" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    $deny
  </policy>
</busconfig>
CONFIG
}
# start_bus CONFIG: starts a bus and gives its address in `bus`.
start_bus() {
    rm -f "$work/bus.address"
    dbus-daemon --config-file="$1" --nofork --print-address=3 3>"$work/bus.address" \
        2>"$work/bus.log" &
    pids+=($!)
    wait_for 10 test -s "$work/bus.address" || fail "the session bus did not start"
    bus=$(head -n1 "$work/bus.address")
}
bus_config "$work/bus.conf"
start_bus "$work/bus.conf"
export DBUS_SESSION_BUS_ADDRESS=$bus

# Each queue gets a tmux server of its own, so that one ending never meets the next.
plays=0
# play_in_tmux ARGUMENTS...: plays with the loader in a terminal of tmux, without a display;
# its status in $work/status once it ends.
play_in_tmux() {
    rm -f "$runs/order" "$work/status"
    plays=$((plays + 1))
    tmux_socket="pelmora-mpris.$$.$plays"
    local quoted
    quoted=$(printf "'%s' " "$@")
    tmux -L "$tmux_socket" -f /dev/null new-session -d -x 150 -y 30 \
        "env -u DISPLAY XDG_CONFIG_HOME='$work/config' '$loader' $quoted 2>'$work/queue.log'; echo \$? >'$work/status'; sleep 60"
    pids+=("$(tmux -L "$tmux_socket" display -p '#{pane_pid}')")
}
end_tmux() { tmux -L "$tmux_socket" kill-server 2>/dev/null || true; }
played() { [[ $(grep -c . "$runs/order" 2>/dev/null) -ge $1 ]]; }
# The song last started, and its process.
last_song() { tail -n1 "$runs/order" | cut -d' ' -f1-2; }
last_process() { tail -n1 "$runs/order" | awk '{print $NF}'; }
state_of() { awk '/^State:/ {print $2}' "/proc/$1/status"; }
stopped() { [[ $(state_of "$1") == T ]]; }
ctl() { playerctl -p pelmora_loader "$@"; }
status_is() { [[ $(ctl status 2>/dev/null) == "$1" ]]; }
title_is() { [[ $(ctl metadata title 2>/dev/null) == "$1" ]]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
# now_plays NAME TITLE: waits until the song has started (its stand-in recorded it) and is the
# player's song; a control sent before the stand-in recorded would end it unrecorded.
last_is() { [[ $(last_song) == "$1" ]]; }
now_plays() { wait_for 10 last_is "$1" && wait_for 5 title_is "$2"; }
ended_with() { [[ -s $work/status && $(cat "$work/status") == "$1" ]]; }
# root_property NAME: a property of org.mpris.MediaPlayer2, as dbus-send prints its value.
root_property() {
    dbus-send --session --print-reply=literal --dest="$player" /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2 "string:$1" |
        sed 's/^ *variant *//; s/^boolean *//; s/ *$//'
}

# ---- The queue is a player on the bus: its name, identity and the song's metadata ----
timeout 60 playerctl -p pelmora_loader --follow metadata --format '{{status}} {{title}}' \
    >"$work/follower.out" 2>/dev/null &
follower=$!
pids+=("$follower")
play_in_tmux --play "$game"
wait_for 10 played 1 || fail "the queue did not start"
loader_process=$(ps -o ppid= -p "$(last_process)" | tr -d ' ')
player="org.mpris.MediaPlayer2.pelmora_loader.instance$loader_process"
wait_for 10 status_is Playing || fail "no player on the bus: $(playerctl -l 2>&1)"
[[ $(playerctl -l) == "pelmora_loader.instance$loader_process" ]] ||
    fail "the player is named $(playerctl -l)"
[[ $(root_property Identity) == "Pelmora Loader" ]] || fail "Identity: $(root_property Identity)"
entry=$(root_property DesktopEntry)
[[ -f "$here/../../packaging/$entry.desktop" ]] || fail "DesktopEntry $entry names no desktop entry"
[[ $(root_property CanQuit) == true && $(root_property CanRaise) == false &&
    $(root_property HasTrackList) == false ]] || fail "CanQuit, CanRaise or HasTrackList is wrong"
format='{{mpris:trackid}}|{{mpris:length}}|{{title}}|{{album}}|{{artist}}|{{xesam:trackNumber}}|{{xesam:url}}'
expected="'/org/example/pelmoraloader/song/1'|95000000|Title Screen|Some Game|Composer|1|file://$work/Some%20Game/1%20long.spc"
[[ $(ctl metadata --format "$format") == "$expected" ]] ||
    fail "the metadata: $(ctl metadata --format "$format")"
[[ $(ctl loop) == None && $(ctl shuffle) == Off ]] || fail "a plain queue is looped or shuffled"
ok "the queue owns its name with its process id; Identity, DesktopEntry and the song's tags as metadata"

# ---- Pause stops Pelmora alone and the position with it; play lets them go on ----
song=$(last_process)
ctl pause
wait_for 5 status_is Paused || fail "pause: the status is $(ctl status)"
wait_for 5 stopped "$song" || fail "pause did not stop Pelmora"
[[ $(state_of "$loader_process") != T ]] || fail "pause stopped the loader"
[[ $(state_of "$(tmux -L "$tmux_socket" display -p '#{pane_pid}')") != T ]] ||
    fail "pause stopped the terminal's shell"
before=$(ctl position)
sleep 0.5
[[ $(ctl position) == "$before" ]] || fail "the position moved while paused"
ctl play
wait_for 5 status_is Playing || fail "play: the status is $(ctl status)"
[[ $(state_of "$song") != T ]] || fail "play did not let Pelmora go on"
sleep 0.3
[[ $(ctl position) != "$before" ]] || fail "the position did not move after play"
ctl play-pause
wait_for 5 status_is Paused || fail "play-pause did not pause"
ctl play-pause
wait_for 5 status_is Playing || fail "play-pause did not play"
ok "pause stops Pelmora alone and freezes the position; play and play-pause go on"

# ---- Next, previous, next past the last, and the status at the end ----
ctl next
now_plays "2 long.spc" Map || fail "next played $(last_song)"
ctl previous
now_plays "1 long.spc" "Title Screen" || fail "previous played $(last_song)"
ctl previous
wait_for 10 played 4 || fail "previous on the first song played nothing"
now_plays "1 long.spc" "Title Screen" || fail "previous on the first played $(last_song)"
# Pressed twice, faster than a song ends: twice skipped.
ctl next
ctl next
now_plays "3 long.spc" "3 long.spc" || fail "next next played $(last_song)"
ctl next
wait_for 10 ended_with 0 || fail "next on the last song: the queue did not end with 0"
! grep -q . "$work/queue.log" || fail "a queue steered from the bus said: $(cat "$work/queue.log")"
[[ $(head -n4 "$runs/order" | cut -d' ' -f1-2 | tr '\n' ,) == "1 long.spc,2 long.spc,1 long.spc,1 long.spc," &&
    $(grep -c . "$runs/order") -le 6 ]] || fail "the queue played: $(tr '\n' , <"$runs/order")"
end_tmux
ok "next and previous go from song to song, the first again before the first; next on the last ends with 0"

# ---- The follower saw every change as it happened ----
# The end: the player leaves the bus, which a follower shows as an empty line.
follower_saw_the_end() { [[ -s $work/follower.out && -z $(tail -n1 "$work/follower.out") ]]; }
wait_for 5 follower_saw_the_end || fail "the follower saw no end"
for line in "Playing Title Screen" "Paused Title Screen" "Playing Map" "Playing 3 long.spc"; do
    grep -qx "$line" "$work/follower.out" || fail "the follower missed $line: $(cat "$work/follower.out")"
done
kill "$follower" 2>/dev/null || true
ok "playerctl --follow sees each new song, pause and play, and the end"

# ---- LoopStatus Playlist: after the last song, the first; Stop ends the queue with 0 ----
play_in_tmux --play "$game"
wait_for 10 status_is Playing || fail "the queue did not start"
ctl loop Playlist
[[ $(ctl loop) == Playlist ]] || fail "LoopStatus is $(ctl loop)"
ctl next
ctl next
now_plays "3 long.spc" "3 long.spc" || fail "the queue did not reach the last song"
ctl next
now_plays "1 long.spc" "Title Screen" || fail "the loop played $(last_song)"
count=$(grep -c . "$runs/order")
ctl loop Track
ctl shuffle On
[[ $(ctl loop) == Track && $(ctl shuffle) == On ]] ||
    fail "LoopStatus is $(ctl loop), Shuffle $(ctl shuffle)"
ctl stop
wait_for 10 ended_with 0 || fail "stop: the queue did not end with 0"
wait_for 5 gone "$(last_process)" || fail "stop left Pelmora running"
played $((count + 1)) && fail "stop went on playing"
end_tmux
ok "loop Playlist plays the first song after the last; Track and Shuffle are taken; stop ends Pelmora and the queue with 0"

# ---- --shuffle --repeat: each song once a round, in an order of chance, until looped off ----
play_in_tmux --play --shuffle --repeat "$shorts"
wait_for 10 played 9 || fail "a repeated queue did not go round: $(tr '\n' , <"$runs/order")"
[[ $(ctl shuffle) == On && $(ctl loop) == Playlist ]] ||
    fail "--shuffle --repeat reads Shuffle $(ctl shuffle), LoopStatus $(ctl loop)"
for round in 1 2; do
    [[ $(sed -n "$((round * 4 - 3)),$((round * 4))p" "$runs/order" | cut -d' ' -f1 | sort -u | wc -l) -eq 4 ]] ||
        fail "round $round did not play each song once: $(tr '\n' , <"$runs/order")"
done
ctl loop None
wait_for 10 ended_with 0 || fail "the queue did not end after loop None"
(($(grep -c . "$runs/order") % 4 == 0)) || fail "loop None ended the queue within a round"
ctl shuffle 2>/dev/null && fail "the player stayed on the bus after the queue ended"
end_tmux
ok "--shuffle --repeat plays each song once a round in an order of chance; loop None ends it at the round's end"

# ---- One song is Pelmora in the loader's place, no player; with --repeat it is a queue ----
play_in_tmux --play "$game/1 long.spc"
wait_for 10 played 1 || fail "one song did not play"
pane=$(tmux -L "$tmux_socket" display -p '#{pane_pid}')
[[ $(ps -o ppid= -p "$(last_process)" | tr -d ' ') == "$pane" ]] ||
    fail "one song did not play in the loader's place"
sleep 0.5
[[ -z $(playerctl -l 2>/dev/null) ]] || fail "one song is a player: $(playerctl -l)"
end_tmux
# A hostile one: a name that is not UTF-8, a title that would colour a follower's terminal.
mkdir -p "$work/Odd"
spc "$work/Odd/odd"$'\xff'" short.spc" --title $'\e[31mRed\e[0m'
# Its time limit set to 0:00, so that it plays without one, and has no length.
printf '%s\r\n' "$pelmora" "" "" " 1 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " \
    0 0 22050 100 " 0  0  0  1 " >"$work/config/pelmoral.cfg"
play_in_tmux --play --repeat "$work/Odd/odd"$'\xff'" short.spc"
wait_for 10 played 3 || fail "one song with --repeat did not play again"
[[ $(ctl loop) == Playlist ]] || fail "one song with --repeat is no looped player: $(ctl loop)"
format='{{title}}|{{xesam:url}}|{{mpris:length}}'
[[ $(ctl metadata --format "$format") == " [31mRed [0m|file://$work/Odd/odd%FF%20short.spc|" ]] ||
    fail "a hostile song's metadata: $(ctl metadata --format "$format" | cat -A)"
settings_file "$work/config" "$pelmora" "" ""
ctl stop
wait_for 10 ended_with 0 || fail "stop did not end a repeated song"
end_tmux
ok "one song plays in the loader's place and is no player; with --repeat it plays again and is one, its metadata harmless, no length without a limit"

# ---- Ctrl+C while paused ends the song; a Pelmora stopped by itself is no failure ----
play_in_tmux --play "$game"
now_plays "1 long.spc" "Title Screen" || fail "the queue did not start"
ctl pause
wait_for 5 stopped "$(last_process)" || fail "pause did not stop Pelmora"
tmux -L "$tmux_socket" send-keys C-c
now_plays "2 long.spc" Map || fail "Ctrl+C while paused did not go on: $(last_song)"
song=$(last_process)
kill -STOP "$song"
sleep 0.5
kill -CONT "$song"
[[ $(ctl status) == Playing && $(last_process) == "$song" ]] ||
    fail "a Pelmora stopped by itself ended the song"
ctl next
wait_for 5 title_is "3 long.spc" || fail "the queue did not go on"
ctl stop
wait_for 10 ended_with 0 || fail "the queue ended with $(cat "$work/status")"
! grep -q . "$work/queue.log" || fail "the queue said: $(cat "$work/queue.log")"
end_tmux
ok "Ctrl+C reaches a paused Pelmora and skips; Pelmora stopped and continued by itself is no failure"

# ---- Without a session bus the queue plays and says nothing of a bus ----
out=$(env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/nowhere" \
    XDG_CONFIG_HOME="$work/config" script -qec "'$loader' --play '$shorts'" /dev/null 2>&1) ||
    fail "a queue without a bus ended with $?"
[[ $(tr -d '\r' <<<"$out") == $'1/4  3:00  Short 1\n2/4  3:00  Short 2\n3/4  3:00  Short 3\n4/4  3:00  Short 4' ]] ||
    fail "a queue without a bus said: $out"
ok "without a session bus the queue plays as before, silent about the bus"

# ---- A bus that will not give the name: one line, and the queue plays ----
bus_config "$work/deny.conf" org.mpris.MediaPlayer2.pelmora_loader
start_bus "$work/deny.conf"
out=$(env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="$bus" XDG_CONFIG_HOME="$work/config" \
    script -qec "'$loader' --play '$shorts'" /dev/null 2>&1) ||
    fail "a queue on a bus that refused the name ended with $?"
[[ $(grep -c . <<<"$out") -eq 5 && $(grep -c 'could not be had on the session bus' <<<"$out") -eq 1 &&
    $(grep -c '^[1-4]/4 ' <<<"$out") -eq 4 ]] || fail "a queue refused the name said: $out"
ok "a bus that refuses the name costs one line, and the queue plays"

# ---- From a desktop: the queue in its xterm is on the bus ----
mkdir -p "$work/termbin"
ln -s "$(command -v xterm)" "$work/termbin/xterm"
rm -f "$runs/order"
env DISPLAY="$x_display" XDG_CONFIG_HOME="$work/config" PATH="$work/termbin" "$loader" \
    --play --repeat "$game" </dev/null >"$work/desktop.log" 2>&1 ||
    fail "--play from a desktop ended with $?"
wait_for 10 status_is Playing || fail "the desktop's queue is no player: $(playerctl -l 2>&1)"
[[ $(ctl metadata title) == "Title Screen" && $(ctl loop) == Playlist ]] ||
    fail "the desktop's queue plays $(ctl metadata title), loop $(ctl loop)"
ctl next
wait_for 5 title_is Map || fail "next did not reach the desktop's queue"
ctl stop
wait_for 10 no_xterm || fail "stop left the terminal open"
ok "the queue that --play --repeat from a desktop opens in xterm is looped and steered over the bus"

finish
