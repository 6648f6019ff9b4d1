#!/usr/bin/env bash
# The set window on a folder of 10 000 songs, beside the loader's own window: from exec to its
# first drawing (its rows with their file names, at once), to its last drawing before 400 ms
# without any (every row has its tag, and the status line its total), and the peak RSS then;
# against the loader's window's first complete frame and peak RSS, in alternating rounds.
# Usage: setwindow.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21
loader="$build/app/pelmora-loader"

write_songs "$work/Some Game" 10000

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
