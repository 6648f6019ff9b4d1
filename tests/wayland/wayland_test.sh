#!/usr/bin/env bash
# The real loader on a Wayland desktop: a headless weston (which, like GNOME's compositor,
# leaves title bars to the client) with a private Xvfb as its XWayland, and a headless sway
# (which, like KDE's, draws them itself). Usage: wayland_test.sh LOADER
set -euo pipefail

loader=$1
source "$(dirname "$0")/../support/testlib.sh" wayland
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$XDG_CONFIG_HOME"
unset QT_QPA_PLATFORM QT_WAYLAND_DISABLE_WINDOWDECORATION WAYLAND_DISPLAY DISPLAY

start_xvfb

weston --backend=headless-backend.so --use-pixman --socket=pelmora-weston --debug \
    --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for 15 test -S "$XDG_RUNTIME_DIR/pelmora-weston" || fail "weston did not start"

on_x() { DISPLAY=$x_display windows --onlyvisible --name '^Pelmora Loader$'; }
on_weston() {
    WAYLAND_DISPLAY=pelmora-weston weston-debug scene-graph 2>/dev/null |
        grep -q "top-level window 'Pelmora Loader'"
}

# start ENV...: the loader with that session environment, its standard error kept.
start() {
    env "$@" "$loader" >"$work/stdout" 2>"$work/stderr" &
    loader_pid=$!
    pids+=("$loader_pid")
}
stop() { kill "$loader_pid"; wait "$loader_pid" 2>/dev/null || true; }

gnome=(XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=pelmora-weston)

# A player that records its environment, named in the settings with a song, started directly.
printf '#!/bin/sh\nenv >"%s/pelmora.part" && mv "%s/pelmora.part" "%s/pelmora.env"\n' \
    "$work" "$work" "$work" >"$work/pelmora"
chmod 755 "$work/pelmora"
printf '%s\r\n' "$work/pelmora" "$work/song.spc" "" " 1 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " \
    " 0 " " 0 " " 0 " "" "" 22050 100 " 0  0  0  1 " >"$XDG_CONFIG_HOME/pelmoral.cfg"
export PELMORA_LOADER_TERMINAL=none

start "${gnome[@]}" DISPLAY="$x_display"
wait_for 15 on_x || fail "on a GNOME-like session the window did not appear on the X side"
window=$(on_x | head -n1)
hints=$(DISPLAY=$x_display xprop -id "$window" WM_NORMAL_HINTS)
minimum=$(sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
maximum=$(sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p' <<<"$hints")
[[ -n $minimum && $minimum == "$maximum" ]] || fail "the X window can be resized: $hints"
! on_weston || fail "the window also appeared on weston"
sleep 0.5
[[ ! -s $work/stderr ]] || fail "the loader printed: $(cat "$work/stderr")"
ok "a GNOME-like Wayland session: a fixed window through XWayland, and nothing printed"

# What the loader set for its own start-up (the platform, no GL integration) stays its own:
# Pelmora, started with F5, gets the session's environment.
DISPLAY=$x_display xdotool windowfocus --sync "$window" key F5
wait_for 10 test -s "$work/pelmora.env" || fail "F5 started no player"
! grep -qE '^(QT_QPA_PLATFORM|QT_XCB_GL_INTEGRATION|QT_WAYLAND_DISABLE_WINDOWDECORATION)=' \
    "$work/pelmora.env" || fail "the player got the loader's own: $(grep ^QT_ "$work/pelmora.env")"
grep -qx 'WAYLAND_DISPLAY=pelmora-weston' "$work/pelmora.env" || fail "the session was not passed on"
stop
ok "Pelmora gets the session's environment, not the platform the loader chose for itself"

start "${gnome[@]}" DISPLAY="$x_display" QT_QPA_PLATFORM=wayland
wait_for 15 on_weston || fail "QT_QPA_PLATFORM=wayland did not put the window on weston"
[[ -z $(on_x) ]] || fail "with QT_QPA_PLATFORM=wayland the window appeared on X"
stop
ok "the user's QT_QPA_PLATFORM wins"

start "${gnome[@]}"
wait_for 15 on_weston || fail "without an X server the window did not appear on weston"
sleep 0.5
[[ ! -s $work/stderr ]] || fail "the loader printed: $(cat "$work/stderr")"
stop
ok "a Wayland session without an X server: natively on weston, nothing printed"

# sway draws title bars itself (xdg-decoration). It refuses to run as root, so it and the
# loader run as nobody there.
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    cp "$loader" "$work/pelmora-loader"
    loader="$work/pelmora-loader"
    chown -R 65534:65534 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
fi
touch "$work/sway.config"
"${as_user[@]}" env HOME="$work" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 WAYLAND_DISPLAY= sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
wait_for 15 sh -c "ls '$XDG_RUNTIME_DIR'/sway-ipc.*.sock" || fail "sway did not start"
export SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
sway_socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* | grep -v lock | head -n1)
on_sway() { "${as_user[@]}" swaymsg -t get_tree | grep -q '"name": "Pelmora Loader"'; }
start XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$sway_socket" DISPLAY="$x_display" "${as_user[@]}"
wait_for 15 on_sway || fail "where the compositor draws title bars the window is not native"
[[ -z $(on_x) ]] || fail "where the compositor draws title bars the window appeared on X"
! grep -q libEGL_mesa "/proc/$loader_pid/maps" || fail "Qt loaded EGL to draw its own title bar"
[[ ! -s $work/stderr ]] || fail "the loader printed: $(cat "$work/stderr")"
stop
ok "where the compositor draws title bars (sway): natively, without Qt's title bar and EGL"

finish
