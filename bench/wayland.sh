#!/usr/bin/env bash
# The loader on a GNOME-like Wayland session (headless weston, which leaves title bars to the
# client, with an Xvfb as its XWayland) against plain X11, RUNS alternating rounds (at least
# 21): first frame and peak RSS, and per-round ratios. For comparison, the peak RSS of Qt's
# own native Wayland window there, with the title bar Qt draws itself.
# Usage: wayland.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP
weston --backend=headless-backend.so --use-pixman --socket=pelmora-bench --idle-time=0 \
    >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -S "$XDG_RUNTIME_DIR/pelmora-bench" ]] && break; sleep 0.05; done

loader="$build/app/pelmora-loader"
gnome=(env XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=pelmora-bench)
for round in $(seq "$runs"); do
    if ((round % 2)); then
        "$build/bench/framewatch" "Pelmora Loader" "$loader" >>"$work/x11" </dev/null
        "$build/bench/framewatch" "Pelmora Loader" "${gnome[@]}" "$loader" >>"$work/gnome" </dev/null
    else
        "$build/bench/framewatch" "Pelmora Loader" "${gnome[@]}" "$loader" >>"$work/gnome" </dev/null
        "$build/bench/framewatch" "Pelmora Loader" "$loader" >>"$work/x11" </dev/null
    fi
done

# Qt's own choice there: native Wayland with its own title bar; peak RSS after 2 s.
"${gnome[@]}" QT_QPA_PLATFORM=wayland "$loader" >/dev/null 2>&1 &
native=$!
sleep 2
native_kib=$(awk '/VmHWM/ {print $2}' "/proc/$native/status")
kill "$native"

session_ratio() { paste -d' ' "$work/gnome" "$work/x11" | awk -v c="$1" '{print $c/$(c+3)}' | median; }

echo "The loader on a GNOME-like Wayland session against X11, $runs alternating rounds"
printf '%-22s %14s %12s\n' session "first frame ms" "peak RSS"
printf '%-22s %14.2f %8.1f MiB\n' "X11" "$(column_median "$work/x11" 2)" \
    "$(column_median_mib "$work/x11" 3)"
printf '%-22s %14.2f %8.1f MiB\n' "GNOME-like Wayland" "$(column_median "$work/gnome" 2)" \
    "$(column_median_mib "$work/gnome" 3)"
printf '%-22s %14s %8.1f MiB\n' "Qt's native choice" "-" "$(awk "BEGIN {print $native_kib/1024}")"
printf 'GNOME-like / X11: first frame %.3f x, peak RSS %.3f x\n' "$(session_ratio 2)" "$(session_ratio 3)"
