#!/usr/bin/env bash
# Start-up time (exec to the top-level window mapped) and peak RSS of the loader beside two
# floors: (a) a bare Qt window with one label, (b) a bare QMainWindow with the loader's menu
# bar and one label. The three alternate under one Xvfb server, RUNS rounds (at least 11).
# Usage: startup.sh BUILD_DIR
set -euo pipefail

build=$1
runs=${RUNS:-21}
((runs >= 11)) || runs=11
work=$(mktemp -d)
xvfb=""
trap '[[ -n $xvfb ]] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

# The loader reads a typical settings file, as it would on a user's desktop.
mkdir -p "$work/config"
printf '%s\r\n' "/home/someone/Programs/Pelmora/pelmora" \
    "/home/someone/Music/SPC/Chrono Trigger/Corridors of Time.spc" "/usr/bin/schismtracker" \
    " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 0 " 3 30 22050 100 " 0  0  0  1 " \
    >"$work/config/pelmoral.cfg"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

names=(a b loader)
programs=("$build/bench/floor_label" "$build/bench/floor_mainwindow" "$build/app/pelmora-loader")
# Each round starts with the next program in turn, so no program always follows another.
for round in $(seq "$runs"); do
    for step in 0 1 2; do
        i=$(((round + step) % 3))
        "$build/bench/mapwatch" "${programs[$i]}" >>"$work/${names[$i]}" </dev/null
    done
    paste -d' ' "$work/a" "$work/b" "$work/loader" | tail -n1 >>"$work/rounds"
done

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
column_median() { awk -v c="$2" '{print $c}' "$1" | median; }

echo "Start-up of the loader beside its floors, $runs alternating rounds under Xvfb"
echo "(a) bare Qt window with one label; (b) bare QMainWindow with the same menu bar and a label"
printf '%-8s %14s %16s\n' program "median ms" "median peak RSS"
for name in "${names[@]}"; do
    printf '%-8s %14.2f %13.1f MiB\n' "$name" "$(column_median "$work/$name" 1)" \
        "$(awk "BEGIN {print $(column_median "$work/$name" 2) / 1024}")"
done
# Ratios within each round, then their medians; columns: a ms, a kB, b ms, b kB, loader ms, kB.
echo
printf 'loader / (a): start-up %.3f x, peak RSS %.3f x\n' \
    "$(awk '{print $5/$1}' "$work/rounds" | median)" "$(awk '{print $6/$2}' "$work/rounds" | median)"
printf 'loader / (b): start-up %.3f x, peak RSS %.3f x\n' \
    "$(awk '{print $5/$3}' "$work/rounds" | median)" "$(awk '{print $6/$4}' "$work/rounds" | median)"
printf '(b) / (a):    start-up %.3f x, peak RSS %.3f x\n' \
    "$(awk '{print $3/$1}' "$work/rounds" | median)" "$(awk '{print $4/$2}' "$work/rounds" | median)"
