#!/usr/bin/env bash
# F5 through the terminals that Debian's desktops install as x-terminal-emulator, each behind
# an alternatives-like chain of links on a private PATH, under a private Xvfb and session
# bus, with a recording console player and a song path full of shell syntax. Also a terminal
# that fails at once, one that hands the command on, and what the started programs inherit.
# Usage: terminals_test.sh LOADER
set -euo pipefail

if [[ -z ${PELMORA_TERMINALS_SESSION:-} ]]; then
    exec env PELMORA_TERMINALS_SESSION=1 dbus-run-session -- "$0" "$@" 2>&1
fi

loader=$1
source "$(dirname "$0")/../support/testlib.sh" terminals
source "$(dirname "$0")/../support/loaderlib.sh"
unset PELMORA_LOADER_TERMINAL QT_XCB_GL_INTEGRATION QT_QPA_PLATFORM
unset QT_WAYLAND_DISABLE_WINDOWDECORATION WAYLAND_DISPLAY
# Xvfb has no OpenGL: terminology draws, and takes keys, only with EFL's software engine.
export ELM_ENGINE=software_x11

# Run in the scratch folder, where a path that ran as code would leave INJECTED.
mkdir -p "$work/Player Dir" "$work/My Songs"
cd "$work"
song="$work/My Songs/a b; \$(touch INJECTED) 'q' \"d\".spc"

# use_terminals REAL [NAME...]: a private PATH whose x-terminal-emulator is a link to an
# alternatives-like link to the program REAL, beside the named terminals of the machine.
use_terminals() {
    rm -rf "$work/bin" "$work/alternatives"
    mkdir -p "$work/bin" "$work/alternatives"
    ln -s ../alternatives/x-terminal-emulator "$work/bin/x-terminal-emulator"
    ln -s "$1" "$work/alternatives/x-terminal-emulator"
    shift
    local name
    for name in "$@"; do ln -s "$(command -v "$name")" "$work/bin/$name"; done
}
on_private_path=(env PATH="$work/bin")

# played KIND STATUS: settings whose player is a console player of that kind.
played() {
    console_player "$work/Player Dir/$1" "$1" "$2"
    settings_file "$work/config-$1" "$work/Player Dir/$1" "$song" ""
    config="$work/config-$1"
}

window_of_class() { windows --onlyvisible --class "$1" | head -n1; }
class_shown() { [[ -n $(window_of_class "$1") ]]; }
class_gone() { ! class_shown "$1"; }

# held_until_enter KIND CLASS: the player of KIND ran once on a terminal with the exact
# arguments; its window of CLASS stays after it ended with 3, until Enter.
held_until_enter() {
    wait_for 15 test -e "$runs/$1.args" || fail "$1: the player did not run"
    cmp -s <(expected_arguments "$song") "$runs/$1.args" || fail "$1: other arguments"
    [[ $(cat "$runs/$1.tty") == terminal ]] || fail "$1: the player had no terminal"
    sleep 2
    local shown
    shown=$(window_of_class "$2")
    [[ -n $shown ]] || fail "$1: the terminal closed though the player ended with 3"
    no_doh_box || fail "$1: a message box for a terminal that works"
    timeout 10 xdotool windowfocus --sync "$shown" || fail "$1: the terminal took no focus"
    key Return
    wait_for 10 class_gone "$2" || fail "$1: Enter did not close the terminal"
    [[ $(wc -l <"$runs/$1.count") -eq 1 ]] || fail "$1: the player ran more than once"
    [[ ! -e $work/INJECTED ]] || fail "$1: the song path ran as code"
}

end_loader() {
    timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
    key ctrl+q
    wait_for 10 loader_ended || fail "Ctrl+Q did not end the loader"
}

# ---- qterminal, LXQt's terminal: no title option ----
use_terminals /usr/bin/qterminal
played qterminal 3
start_loader "$config" "${on_private_path[@]}"
key F5
held_until_enter qterminal qterminal
end_loader
ok "qterminal behind x-terminal-emulator runs the exact arguments on a tty, held on 3 until Enter"

# ---- zutty: its title option is -title ----
use_terminals /usr/bin/zutty
played zutty 3
start_loader "$config" "${on_private_path[@]}"
key F5
wait_for 15 class_shown zutty || fail "zutty: no window"
wait_for 10 windows --onlyvisible --name '^Pelmora - a b; ' || fail "zutty: no title"
held_until_enter zutty zutty
end_loader
ok "zutty behind x-terminal-emulator takes its title and runs the exact arguments, held on 3"

# ---- terminology and sakura read their command as shell text: they get one private script ----
# The script's hold is the fixed one that the unit tests run; here, each plays once and closes.
# (terminology's first start in a new home takes no keys under Xvfb, so Enter is not tried.)
for rereader in terminology sakura; do
    use_terminals "/usr/bin/$rereader" xterm
    played "$rereader" 0
    start_loader "$config" "${on_private_path[@]}"
    key F5
    # Both take their window's class from the name they were started by.
    wait_for 15 class_shown x-terminal-emulator || fail "$rereader: no window"
    wait_for 15 test -e "$runs/$rereader.args" || fail "$rereader: the player did not run"
    cmp -s <(expected_arguments "$song") "$runs/$rereader.args" || fail "$rereader: other arguments"
    [[ $(cat "$runs/$rereader.tty") == terminal ]] || fail "$rereader: the player had no terminal"
    class_gone xterm || fail "$rereader: xterm was used in its place"
    wait_for 15 class_gone x-terminal-emulator || fail "$rereader: the window stayed after 0"
    [[ ! -e $work/INJECTED ]] || fail "$rereader: the song path ran as code"
    [[ -z $(ls -A "$XDG_RUNTIME_DIR" | grep pelmora) ]] ||
        fail "$rereader: the script was left: $(ls -A "$XDG_RUNTIME_DIR")"
    no_doh_box || fail "$rereader: a message box for a terminal that works"
    end_loader
    ok "$rereader runs a private script: the exact arguments once on a tty, no path run as code, nothing left"
done

# ---- A terminal variable that names nothing: told, then the next terminal ----
use_terminals /usr/bin/xterm
played told 0
start_loader "$config" "${on_private_path[@]}" PELMORA_LOADER_TERMINAL=kity
key F5
doh=$(doh_box) || fail "no message for a terminal variable that names nothing"
answer_doh "$doh"
wait_for 15 test -e "$runs/told.args" || fail "the next terminal did not play after the message"
grep -qx 'pelmora-loader: PELMORA_LOADER_TERMINAL is "kity", which names no program that can be run. Pelmora plays in xterm instead.' \
    "$work/loader.log" || fail "the message did not name the variable: $(cat "$work/loader.log")"
end_loader
ok "PELMORA_LOADER_TERMINAL naming nothing is told with its value, and xterm plays"

# ---- A terminal that fails at once, and one that hands the command on ----
zombies_of_loader() { ps -o stat= --ppid "$loader_pid" | grep -c '^Z' || true; }
printf '#!/bin/sh\nexit 1\n' >"$work/failing-terminal"
chmod 755 "$work/failing-terminal"
use_terminals "$work/failing-terminal"
played unused 0
start_loader "$config" "${on_private_path[@]}"
key F5
doh=$(doh_box) || fail "no message for a terminal that failed at once"
[[ $(zombies_of_loader) -eq 0 ]] || fail "the failed terminal is left a zombie"
answer_doh "$doh"
wait_for 10 no_doh_box || fail "OK did not close the message"
[[ ! -e $runs/unused.args ]] || fail "the player ran though the terminal failed"
end_loader
ok "a terminal that ends at once with status 1 is reported, and leaves no zombie"

# Like gnome-terminal's client: hands the command to someone else and ends with 0 at once.
cat >"$work/handing-terminal" <<'SCRIPT'
#!/bin/sh
shift 3
/usr/bin/setsid "$@" </dev/null >/dev/null 2>&1 &
exit 0
SCRIPT
chmod 755 "$work/handing-terminal"
use_terminals "$work/handing-terminal"
played handed 0
console_player "$work/Player Dir/tracker" tracker 0
settings_file "$config" "$work/Player Dir/handed" "$song" "$work/Player Dir/tracker"
start_loader "$config" "${on_private_path[@]}"
key F5
wait_for 10 test -e "$runs/handed.args" || fail "the handed-on player did not run"
key ctrl+r
wait_for 10 test -e "$runs/tracker.args" || fail "Ctrl+R started no tracker"
sleep 2
no_doh_box || fail "a message for a terminal that handed the command on"
[[ $(zombies_of_loader) -eq 0 ]] || fail "the terminal is left a zombie"
end_loader
ok "a terminal that hands the command on and ends with 0 is no failure, and leaves no zombie"

for started in handed tracker; do
    if grep -q '^QT_XCB_GL_INTEGRATION=' "$runs/$started.env"; then
        fail "the $started got the loader's own QT_XCB_GL_INTEGRATION"
    fi
done
rm -f "$runs"/handed.* "$runs"/tracker.*
start_loader "$config" "${on_private_path[@]}" QT_XCB_GL_INTEGRATION=xcb_glx \
    DESKTOP_STARTUP_ID=loader-launch XDG_ACTIVATION_TOKEN=loader-token
key F5 ctrl+r
wait_for 10 test -e "$runs/handed.env" -a -e "$runs/tracker.env" || fail "nothing started"
for started in handed tracker; do
    grep -qx 'QT_XCB_GL_INTEGRATION=xcb_glx' "$runs/$started.env" ||
        fail "the $started did not get the user's own QT_XCB_GL_INTEGRATION"
    if grep -q '^DESKTOP_STARTUP_ID=\|^XDG_ACTIVATION_TOKEN=' "$runs/$started.env"; then
        fail "the $started got the desktop's launch feedback, which the window used"
    fi
done
end_loader
ok "Pelmora and the tracker get the loader's starting environment, the user's values kept, the desktop's launch feedback not"

finish
