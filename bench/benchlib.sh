# Shared by the start-up benchmarks, sourced after `set -euo pipefail`: a scratch folder
# removed at the end with every background process in `pids`, a private Xvfb as DISPLAY, the
# typical settings file a user's desktop would hold, songs, a stand-in Pelmora for the queue
# benchmarks, the median of a column of numbers, and the median of per-round ratios.
# Usage: source benchlib.sh BUILD_DIR DEFAULT_RUNS (RUNS overrides; at least 21).

build=$1
runs=${RUNS:-$2}
((runs >= 21)) || runs=21
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -p "$work/config"
printf '%s\r\n' "/home/someone/Programs/Pelmora/pelmora" \
    "/home/someone/Music/SPC/Chrono Trigger/Corridors of Time.spc" "/usr/bin/schismtracker" \
    " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 1 " " 0 " " 0 " " 0 " 3 30 22050 100 " 0  0  0  1 " \
    >"$work/config/pelmoral.cfg"
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# settings_naming PELMORA FOLDER: a settings file in FOLDER at the defaults, naming PELMORA and
# no song.
settings_naming() {
    mkdir -p "$2"
    printf '%s\r\n' "$1" "" "" " 1 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " " 0 " "" "" \
        22050 100 " 0  0  0  1 " >"$2/pelmoral.cfg"
}

# stand_in_pelmora: a Pelmora in $work/pelmora that marks its start in $work/started, then
# ends the queue it plays in, unless $work/play-all exists; and settings that name it.
stand_in_pelmora() {
    cat >"$work/pelmora" <<SCRIPT
#!/bin/sh
: >"$work/started"
[ ! -e "$work/play-all" ] && [ "\$(cat /proc/\$PPID/comm)" = pelmora-loader ] && kill -TERM \$PPID
exit 0
SCRIPT
    chmod 755 "$work/pelmora"
    settings_naming "$work/pelmora" "$XDG_CONFIG_HOME"
}

# write_songs FOLDER COUNT: COUNT songs "00001 Song.spc"... in FOLDER, SPC headers with a text
# tag: title "Song N", game "Some Game", a length of 1:00 to 2:59.
write_songs() {
    python3 - "$1" "$2" <<'PYTHON'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder, exist_ok=True)
header = bytearray(256)
header[0:33] = b"SNES-SPC700 Sound File Data v0.30"
header[0x21:0x24] = bytes([26, 26, 26])
header[0x4E:0x4E + 9] = b"Some Game"
for n in range(1, count + 1):
    song = bytearray(header)
    title = ("Song %d" % n).encode()
    song[0x2E:0x2E + len(title)] = title
    song[0xA9:0xAC] = b"%03d" % (60 + n % 120)
    with open(os.path.join(folder, "%05d Song.spc" % n), "wb") as out:
        out.write(song)
PYTHON
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
# column_median FILE N: the median of column N of a file of figures.
column_median() { awk -v c="$2" '{print $c}' "$1" | median; }
# column_median_mib FILE N: the same for a column of kB, in MiB.
column_median_mib() { awk -v kb="$(column_median "$1" "$2")" 'BEGIN {print kb / 1024}'; }
# ratio N D: the median over the rounds in $work/rounds of column N over column D, each
# ratio taken within its round.
ratio() { awk -v n="$1" -v d="$2" '{print $n/$d}' "$work/rounds" | median; }
