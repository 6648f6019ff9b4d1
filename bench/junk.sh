#!/usr/bin/env bash
# Start-up with a settings file of 100 MB on one line beside the typical settings file: from
# exec to the first complete frame, and the peak RSS then, RUNS alternating rounds (at least
# 21) under Xvfb, each ratio taken within a round before its median.
# Usage: junk.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21

mkdir -p "$work/junk-config"
head -c 100M /dev/zero | tr '\0' 'x' >"$work/junk-config/pelmoral.cfg"

names=(typical junk)
configs=("$XDG_CONFIG_HOME" "$work/junk-config")
for round in $(seq "$runs"); do
    for step in 0 1; do
        i=$(((round + step) % 2))
        "$build/bench/framewatch" "Pelmora Loader" env XDG_CONFIG_HOME="${configs[$i]}" \
            "$build/app/pelmora-loader" >>"$work/${names[$i]}" </dev/null
    done
    paste -d' ' "$work/typical" "$work/junk" | tail -n1 >>"$work/rounds"
done

# Columns of a round: typical map, frame, kB; junk map, frame, kB.

echo "Start-up with a 100 MB one-line settings file beside a typical one, $runs rounds"
printf '%-8s %14s %16s\n' file "first frame ms" "peak RSS"
for name in "${names[@]}"; do
    printf '%-8s %14.2f %12.1f MiB\n' "$name" "$(column_median "$work/$name" 2)" \
        "$(column_median_mib "$work/$name" 3)"
done
printf 'junk / typical: first frame %.3f, peak RSS %.3f\n' "$(ratio 5 2)" "$(ratio 6 3)"
