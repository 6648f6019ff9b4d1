#!/usr/bin/env bash
# A soundtrack of 10 000 songs against one song, as --play and --list take them: the time
# from exec to the first song's start with --play in a terminal, and the peak RSS of --list,
# which reads every song's tag. The folders alternate over the rounds and each ratio is taken
# within a round before its median. The songs are SPC headers with a text tag, written here.
# Usage: queue.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21
loader="$build/app/pelmora-loader"
runwatch="$build/bench/runwatch"

stand_in_pelmora

write_songs "$work/one" 1
write_songs "$work/many" 10000

for round in $(seq "$runs"); do
    for folder in one many; do
        rm -f "$work/started" "$work/figures"
        "$runwatch" "$work/figures" "$work/started" "$loader" --play --here "$work/$folder" \
            </dev/null >/dev/null 2>&1
        "$runwatch" "$work/figures" /nonexistent "$loader" --list "$work/$folder" >/dev/null 2>&1
        echo "$(head -n1 "$work/figures" | cut -d' ' -f1) $(tail -n1 "$work/figures" | cut -d' ' -f3)" \
            >>"$work/$folder.figures"
    done
    paste -d' ' "$work/one.figures" "$work/many.figures" | tail -n1 >>"$work/rounds"
done


echo "A soundtrack folder of 10 000 songs against one song, $runs alternating rounds"
printf '%-12s %22s %18s\n' folder "--play to first song" "--list peak RSS"
printf '%-12s %19.2f ms %14.1f MiB\n' "1 song" "$(column_median "$work/one.figures" 1)" \
    "$(column_median_mib "$work/one.figures" 2)"
printf '%-12s %19.2f ms %14.1f MiB\n' "10 000 songs" "$(column_median "$work/many.figures" 1)" \
    "$(column_median_mib "$work/many.figures" 2)"
printf '10 000 / 1: first song %.3f x (goal <= 1.5), --list peak RSS %.3f x (goal <= 1.2)\n' \
    "$(ratio 3 1)" "$(ratio 4 2)"
