# Shared by the shell tests, sourced after `set -euo pipefail`: a scratch folder that is
# removed at the end with every background process in `pids`, results, waiting, and a
# private X server. Usage: source testlib.sh NAME (the scratch folder's name).

support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "/tmp/pelmora-$1.XXXXXX")
chmod 755 "$work"
pids=()
passed=0

cleanup() {
    kill "${pids[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# fail MESSAGE: says what failed, shows the logs in the scratch folder, and ends the test.
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [[ -f $log ]] && sed "s|^|  $(basename "$log" .log): |" "$log" >&2
    done
    exit 1
}

ok() {
    echo "ok - $*"
    passed=$((passed + 1))
}

# wait_for SECONDS COMMAND...: retries the command until it succeeds or the time is up.
wait_for() {
    local until=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < until)) || return 1
        sleep 0.05
    done
}

# spc FILE [OPTION...]: writes an SPC file with the tags asked, as spcfile.py takes them.
spc() { "$support/spcfile.py" "$@"; }

# windows ARGS...: the windows that `xdotool search ARGS` finds, one id a line; fails when it
# finds none. A window that closes while xdotool walks the tree ends it with an X error
# (BadWindow), and the search is then made again.
windows() {
    local found err="$work/xdotool.$BASHPID.err"
    local try
    for try in 1 2 3 4 5; do
        if found=$(xdotool search "$@" 2>"$err"); then
            rm -f "$err"
            printf '%s\n' "$found"
            return 0
        fi
        grep -q '^X Error' "$err" || break
    done
    rm -f "$err"
    return 1
}

# wait_window SECONDS ARGS...: waits until `windows ARGS` finds a window, and gives the first.
wait_window() {
    local seconds=$1
    shift
    wait_for "$seconds" windows "$@" && windows "$@" | head -n1
}

# no_window ARGS...: true when `windows ARGS` finds no window.
no_window() { ! windows "$@" >/dev/null; }

# start_xvfb: a private X server, its name in x_display; -ac lets other users connect too.
# Without -noreset the server starts over whenever its last client leaves, and turns away
# whatever connects meanwhile: a loader started just after another one ended.
start_xvfb() {
    Xvfb -displayfd 3 -ac -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" \
        2>"$work/xvfb.log" &
    pids+=($!)
    wait_for 15 test -s "$work/display" || fail "Xvfb did not start"
    x_display=":$(head -n1 "$work/display")"
}

# unprivileged: as root, copies the program in `loader` where any user may run it and sets
# `as_user` to the prefix that runs a command as the user nobody, whom permissions bind;
# otherwise `as_user` is empty, since permissions bind already.
unprivileged() {
    as_user=()
    if [[ $(id -u) -eq 0 ]]; then
        cp "$loader" "$work/pelmora-loader"
        chmod 755 "$work/pelmora-loader"
        loader="$work/pelmora-loader"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
}

# The closing line that test runners read.
finish() {
    echo "$passed passed, 0 failed"
}
