# Shared by the shell tests that drive the real loader, sourced after testlib.sh: a private X
# server, home and runtime folder, programs that record how they were started, settings
# files, and starting and keying the loader. Needs `loader` set.

start_xvfb
export DISPLAY=$x_display
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Fake programs record their arguments, NUL-separated, one file per start, in runs.
runs="$work/runs"
mkdir -p "$runs"
chmod 777 "$runs"

# write_recorder PATH KIND: a program that records each start as runs/KIND.XXXXXX.
write_recorder() {
    cat >"$1" <<SCRIPT
#!/bin/sh
part=\$(mktemp "$runs/.part.XXXXXX")
for a in "\$@"; do printf '%s\\0' "\$a"; done >"\$part"
mv "\$part" "\$(mktemp -u "$runs/$2.XXXXXX")"
SCRIPT
    chmod 755 "$1"
}

# console_player PATH KIND STATUS [SECONDS]: records its arguments (runs/KIND.args), whether
# its input and output are a terminal (runs/KIND.tty) and which (runs/KIND.ttyname), its
# environment (runs/KIND.env) and one line a start (runs/KIND.count), stays SECONDS (1) so
# that its window can be seen, marks its end (runs/KIND.done) and ends with STATUS.
console_player() {
    cat >"$1" <<SCRIPT
#!/bin/sh
/usr/bin/env >"$runs/.env.\$\$"
PATH=/usr/bin:/bin
part=\$(mktemp "$runs/.part.XXXXXX")
for a in "\$@"; do printf '%s\\0' "\$a"; done >"\$part"
if [ -t 0 ] && [ -t 1 ]; then on=terminal; else on=none; fi
echo "\$on" >"\$part.tty"
tty >"$runs/$2.ttyname"
mv "$runs/.env.\$\$" "$runs/$2.env"
mv "\$part.tty" "$runs/$2.tty"
mv "\$part" "$runs/$2.args"
echo started >>"$runs/$2.count"
echo "Pelmora is playing"
sleep ${4:-1}
touch "$runs/$2.done"
exit $3
SCRIPT
    chmod 755 "$1"
}

count_runs() { find "$runs" -name "$1.*" | wc -l; }
runs_are() { [[ $(count_runs "$1") -eq $2 ]]; }
newest_run() { ls -t "$runs"/"$1".* | head -n1; }

# settings_file FOLDER PLAYER MUSIC TRACKER: a complete file at the defaults but the paths.
settings_file() {
    mkdir -p "$1"
    printf '%s\r\n' "$2" "$3" "$4" " 1 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " \
        "" "" 22050 100 " 0  0  0  1 " >"$1/pelmoral.cfg"
}

# The player's arguments for such a file, NUL-separated.
expected_arguments() { # MUSIC
    printf '%s\0' -i -g 1 -u 100 -f 22050 -t 0:00 "$1"
}

# start_loader CONFIG_FOLDER [COMMAND PREFIX...]: starts the loader and focuses its window,
# with loader_arguments as its command line.
loader_arguments=()
start_loader() {
    local config=$1
    shift
    env XDG_CONFIG_HOME="$config" "$@" "$loader" "${loader_arguments[@]}" >"$work/loader.log" 2>&1 &
    loader_pid=$!
    pids+=("$loader_pid")
    focus_loader_window
}

# focus_loader_window: waits for the loader's window, gives it in `window` and focuses it.
focus_loader_window() {
    window=$(wait_window 15 --onlyvisible --name '^Pelmora Loader$') ||
        fail "the window did not appear"
    timeout 10 xdotool windowfocus --sync "$window" || fail "the window took no focus"
}

loader_running() { kill -0 "$loader_pid" 2>/dev/null; }
loader_ended() { ! kill -0 "$loader_pid" 2>/dev/null; }
key() { xdotool key --clearmodifiers "$@"; }
no_xterm() { no_window --onlyvisible --class xterm; }

# doh_box: waits for a "Doh!" box and gives its window.
doh_box() { wait_window 10 --onlyvisible --name '^Doh!$'; }
no_doh_box() { no_window --onlyvisible --name '^Doh!$'; }
# answer_doh BOX: focuses a "Doh!" box and presses its OK.
answer_doh() { timeout 10 xdotool windowfocus --sync "$1" && key Return; }
