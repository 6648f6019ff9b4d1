#!/usr/bin/env bash
# Takes a screenshot of the window, with sample settings, under a private Xvfb server.
# Usage: screenshot.sh LOADER OUTPUT.png
set -euo pipefail

loader=$1
output=$2
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -p "$work/config"
printf '%s\r\n' "/opt/Pelmora/pelmora" "/home/me/Music/SPC/Chrono Trigger/Corridors of Time.spc" \
    "/usr/bin/schismtracker" " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 0 " \
    3 30 22050 100 " 0  0  0  1 " >"$work/config/pelmoral.cfg"
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" "$loader" 2>/dev/null &
pids+=($!)
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Pelmora Loader$' | head -n1)
sleep 0.5
import -window "$window" "$output"
echo "wrote $output"
