#!/usr/bin/env bash
# A queue as a player on a session bus, as a desktop has it: the loader's own CPU time while
# songs play for 60 s (CPU_SECONDS) with a follower of the player attached, from 5 s after its
# start, when it is settled; and the peak RSS of a short queue on the bus against the same
# queue without a bus and, where BASELINE names an earlier pelmora-loader, against that one's
# queue, in alternating rounds. Pelmora is a stand-in; the songs are written here.
# Usage: [BASELINE=LOADER] mpris.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21
loader="$build/app/pelmora-loader"
runwatch="$build/bench/runwatch"
seconds=${CPU_SECONDS:-60}

dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/bus" ]] && break; sleep 0.05; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")

write_songs "$work/long" 20
write_songs "$work/short" 3

# A Pelmora that plays a song for 10 s as one process, and one that ends at once.
printf '#!/bin/sh\nexec sleep 10\n' >"$work/stays"
printf '#!/bin/sh\nexit 0\n' >"$work/ends"
chmod 755 "$work/stays" "$work/ends"
for pelmora in stays ends; do
    settings_naming "$work/$pelmora" "$work/$pelmora.config"
done

# cpu_ticks PID: the process's user and system time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

XDG_CONFIG_HOME="$work/stays.config" "$loader" --play --here "$work/long" </dev/null >/dev/null 2>&1 &
queue=$!
pids+=("$queue")
playerctl --follow metadata >/dev/null 2>&1 &
pids+=($!)
sleep 5
before=$(cpu_ticks "$queue")
sleep "$seconds"
after=$(cpu_ticks "$queue")
kill -TERM "$queue"
wait "$queue" 2>/dev/null || true
cpu_ms=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN {print t * 1000 / hz}')

# Peak RSS of a queue of three songs: on the bus, without one, and the baseline's.
for round in $(seq "$runs"); do
    line=""
    for which in bus nobus ${BASELINE:+baseline}; do
        rm -f "$work/figures"
        case $which in
        bus) run=(env "$loader") ;;
        nobus) run=(env -u DBUS_SESSION_BUS_ADDRESS "$loader") ;;
        baseline) run=(env "$BASELINE") ;;
        esac
        XDG_CONFIG_HOME="$work/ends.config" "$runwatch" "$work/figures" /nonexistent "${run[@]}" \
            --play --here "$work/short" </dev/null >/dev/null 2>&1
        line+="$(cut -d' ' -f3 "$work/figures") "
    done
    echo "$line" >>"$work/rounds"
done

echo "A queue as a player on a session bus, a follower attached"
printf '%-44s %8.0f ms in %d s, %.3f %% of a core (goal <= 0.1 %%)\n' \
    "loader's CPU time while songs play" "$cpu_ms" "$seconds" \
    "$(awk -v ms="$cpu_ms" -v s="$seconds" 'BEGIN {print ms / (s * 10)}')"
printf '%-44s %8.1f MiB on the bus, %.1f MiB without one\n' "peak RSS of a queue, $runs rounds" \
    "$(column_median_mib "$work/rounds" 1)" "$(column_median_mib "$work/rounds" 2)"
printf 'on the bus / without one: peak RSS %.3f x\n' "$(ratio 1 2)"
if [[ -n ${BASELINE:-} ]]; then
    printf 'on the bus / %s: peak RSS %.3f x (goal <= 1.2)\n' "$BASELINE" "$(ratio 1 3)"
fi
