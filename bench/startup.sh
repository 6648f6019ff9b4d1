#!/usr/bin/env bash
# Start-up of the loader beside two floors, as the user sees it: from exec to the window being
# mapped, and to its first complete frame (the last damage before 400 ms of quiet), with the
# peak RSS then. (a) is a bare 408x291 Qt window with one label; (b) a bare QMainWindow with the
# loader's menu bar and one label. The three alternate under one Xvfb, RUNS rounds (at least
# 21), and each ratio is taken within a round before its median.
# Usage: startup.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 31

names=(a b loader)
programs=("$build/bench/floor_label" "$build/bench/floor_mainwindow" "$build/app/pelmora-loader")
# Each round starts with the next program in turn, so no program always follows another.
for round in $(seq "$runs"); do
    for step in 0 1 2; do
        i=$(((round + step) % 3))
        "$build/bench/framewatch" "Pelmora Loader" "${programs[$i]}" >>"$work/${names[$i]}" \
            </dev/null
    done
    paste -d' ' "$work/a" "$work/b" "$work/loader" | tail -n1 >>"$work/rounds"
done

# Columns of a round: a map, frame, kB; b map, frame, kB; loader map, frame, kB.

echo "Start-up beside the floors, $runs alternating rounds under Xvfb"
echo "(a) bare 408x291 QWidget window with one label; (b) bare QMainWindow, same menus, a label"
printf '%-8s %12s %14s %16s\n' program "map ms" "first frame ms" "peak RSS"
for name in "${names[@]}"; do
    printf '%-8s %12.2f %14.2f %12.1f MiB\n' "$name" "$(column_median "$work/$name" 1)" \
        "$(column_median "$work/$name" 2)" \
        "$(column_median_mib "$work/$name" 3)"
done
echo
echo "medians of per-round ratios     map   first frame   peak RSS"
printf 'loader / (a)               %8.3f %12.3f %10.3f\n' "$(ratio 7 1)" "$(ratio 8 2)" "$(ratio 9 3)"
printf 'loader / (b)               %8.3f %12.3f %10.3f\n' "$(ratio 7 4)" "$(ratio 8 5)" "$(ratio 9 6)"
printf '(b) / (a)                  %8.3f %12.3f %10.3f\n' "$(ratio 4 1)" "$(ratio 5 2)" "$(ratio 6 3)"
