#!/usr/bin/env bash
# Takes a screenshot under a private Xvfb server: of the loader's window with sample settings,
# or, with "set", of the set window on a sample soundtrack written here.
# Usage: screenshot.sh LOADER OUTPUT.png [set]
set -euo pipefail

loader=$1
output=$2
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/config"

if [[ ${3:-} != set ]]; then
    printf '%s\r\n' "/opt/Pelmora/pelmora" "/home/me/Music/SPC/Chrono Trigger/Corridors of Time.spc" \
        "/usr/bin/schismtracker" " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 0 " \
        3 30 22050 100 " 0  0  0  1 " >"$work/config/pelmoral.cfg"
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" "$loader" 2>/dev/null &
    pids+=($!)
    window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Pelmora Loader$' | head -n1)
    sleep 0.5
    import -window "$window" "$output"
    echo "wrote $output"
    exit 0
fi

python3 - "$work/Starfield Runner" <<'PYTHON'
import os, struct, sys
folder = sys.argv[1]
os.makedirs(folder)
songs = ["Title Screen", "Opening", "Hangar Bay", "Asteroid Belt", "Shop", "Nebula Drift",
         "Boss Approach", "Boss Battle", "Victory", "Password", "Ending", "Staff Roll"]
lengths = [45, 90, 120, 150, 60, 135, 40, 110, 20, 30, 180, 210]
def item(kind, text):
    data = text.encode() + b"\0"
    return bytes([kind, 1]) + struct.pack("<H", len(data)) + data + bytes(-len(data) % 4)
for n, (title, seconds) in enumerate(zip(songs, lengths), 1):
    song = bytearray(0x10200)
    song[0:33] = b"SNES-SPC700 Sound File Data v0.30"
    song[0x21:0x24] = bytes([26, 26, 26])
    for offset, text in ((0x2E, title), (0x4E, "Starfield Runner"), (0x6E, "Ripper"),
                         (0xA9, "%03d" % seconds), (0xAC, "10000"), (0xB1, "A. Composer")):
        song[offset:offset + len(text)] = text.encode()
    items = item(0x10, "Starfield Runner Original Soundtrack") + item(0x13, "Example Soft") + \
        bytes([0x14, 0]) + struct.pack("<H", 1995)
    with open(os.path.join(folder, "%02d %s.spc" % (n, title)), "wb") as out:
        out.write(song + b"xid6" + struct.pack("<I", len(items)) + items)
PYTHON
XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" "$loader" "$work/Starfield Runner" \
    2>/dev/null &
pids+=($!)
window=$(timeout 15 xdotool search --sync --onlyvisible --name '^Starfield Runner - Pelmora Loader$' |
    head -n1)
xdotool windowfocus --sync "$window" key Down Down
sleep 0.5
import -window "$window" "$output"
echo "wrote $output"
