#!/usr/bin/env bash
# The set window on a folder of 10 000 songs, beside the loader's own window: from exec to its
# first drawing (its rows with their file names, at once), to its last drawing before 400 ms
# without any (every row has its tag, and the status line its total), and the peak RSS then;
# against the loader's window's first complete frame and peak RSS, in alternating rounds.
# Usage: setwindow.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21
loader="$build/app/pelmora-loader"

python3 - "$work" <<'PYTHON'
import os, sys
folder = os.path.join(sys.argv[1], "Some Game")
os.makedirs(folder)
header = bytearray(256)
header[0:33] = b"SNES-SPC700 Sound File Data v0.30"
header[0x21:0x24] = bytes([26, 26, 26])
header[0x4E:0x4E + 9] = b"Some Game"
for n in range(1, 10001):
    song = bytearray(header)
    title = ("Song %d" % n).encode()
    song[0x2E:0x2E + len(title)] = title
    song[0xA9:0xAC] = b"%03d" % (60 + n % 120)
    with open(os.path.join(folder, "%05d Song.spc" % n), "wb") as out:
        out.write(song)
PYTHON

for round in $(seq "$runs"); do
    rm -f "$work/window" "$work/set"
    if ((round % 2)); then order=(window set); else order=(set window); fi
    for which in "${order[@]}"; do
        if [[ $which == window ]]; then
            "$build/bench/framewatch" "Pelmora Loader" "$loader" >"$work/window" </dev/null
        else
            "$build/bench/framewatch" "Some Game - Pelmora Loader" "$loader" "$work/Some Game" \
                >"$work/set" </dev/null
        fi
    done
    paste -d' ' "$work/window" "$work/set" >>"$work/rounds"
done

# Columns of a round: the window's map, frame, kB, first drawing; the set window's.
echo "The set window on 10 000 songs beside the loader's window, $runs alternating rounds"
printf '%-46s %10.1f ms\n' "loader's window, first complete frame" "$(column_median "$work/rounds" 2)"
printf '%-46s %10.1f ms\n' "set window, first frame (every row's file name)" "$(column_median "$work/rounds" 8)"
printf '%-46s %10.1f ms\n' "set window, every row with its tag" "$(column_median "$work/rounds" 6)"
printf '%-46s %10.1f MiB / %.1f MiB\n' "peak RSS, loader's window / set window" \
    "$(column_median_mib "$work/rounds" 3)" "$(column_median_mib "$work/rounds" 7)"
printf 'set window / loader'"'"'s window: first frame %.3f x (goal <= 1.5), peak RSS %.3f x (goal <= 1.5)\n' \
    "$(ratio 8 2)" "$(ratio 7 3)"
