#!/usr/bin/env bash
# A downloaded soundtrack set: the time from --play SET.rsn to its first song, for a solid RAR
# set of 80 songs, against Debian's unar unpacking the same set, side by side in each round;
# and the peak RSS of the loader while the whole set plays, against a lone song's. The set and
# the songs are written here (stored: no free tool writes compressed RAR); Pelmora marks its
# start, and ends the queue there when asked to.
# Usage: archive.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21
loader="$build/app/pelmora-loader"
runwatch="$build/bench/runwatch"
command -v unar >/dev/null || { echo "unar is needed (Debian's unar package)" >&2; exit 1; }

stand_in_pelmora

# 80 songs of 66 KiB, each with its tag and sound memory, and a text file, as sets come.
python3 - "$work" <<'PYTHON'
import os, random, sys
work = sys.argv[1]
os.makedirs(os.path.join(work, "songs"))
random.seed(1)
for n in range(1, 81):
    song = bytearray(random.randbytes(0x10200))
    song[0:33] = b"SNES-SPC700 Sound File Data v0.30"
    song[0x21:0x24] = bytes([26, 26, 26])
    song[0x2E:0x2E + 32] = (b"Song %d" % n).ljust(32, b"\0")
    song[0xA9:0xB1] = b"120\x0010000"
    with open(os.path.join(work, "songs", "%02d Song.spc" % n), "wb") as out:
        out.write(song)
with open(os.path.join(work, "songs", "info.txt"), "w") as out:
    out.write("80 songs\n")
PYTHON
members=()
for song in "$work"/songs/*; do members+=("Some Game/$(basename "$song")" "$song"); done
"$build/bench/write_rar" "$work/set.rsn" "${members[@]}"
cp "$work/songs/01 Song.spc" "$work/lone.spc"

for round in $(seq "$runs"); do
    rm -f "$work/started" "$work/figures"
    rm -f "$work/play-all"
    "$runwatch" "$work/figures" "$work/started" "$loader" --play --here "$work/set.rsn" \
        </dev/null >/dev/null 2>&1
    rm -rf "$work/unpacked"
    "$runwatch" "$work/figures" /nonexistent unar -q -o "$work/unpacked" "$work/set.rsn" \
        >/dev/null 2>&1
    rm -f "$work/started"
    touch "$work/play-all"
    "$runwatch" "$work/figures" "$work/started" "$loader" --play --here "$work/lone.spc" \
        </dev/null >/dev/null 2>&1
    "$runwatch" "$work/figures" /nonexistent "$loader" --play --here "$work/set.rsn" \
        </dev/null >/dev/null 2>&1
    # first song of the set, unar's whole run, the whole set's RSS, the lone song's RSS
    echo "$(sed -n 1p "$work/figures" | cut -d' ' -f1) $(sed -n 2p "$work/figures" | cut -d' ' -f2)" \
        "$(sed -n 4p "$work/figures" | cut -d' ' -f3) $(sed -n 3p "$work/figures" | cut -d' ' -f3)" \
        >>"$work/rounds"
done
[[ $(find "$work/unpacked" -type f | wc -l) -eq 81 ]] || { echo "unar did not unpack the set" >&2; exit 1; }

echo "A solid RAR set of 80 songs (5.3 MB), $runs alternating rounds"
printf '%-34s %10.2f ms\n' "--play SET.rsn to its first song" "$(column_median "$work/rounds" 1)"
printf '%-34s %10.2f ms\n' "unar unpacking the set" "$(column_median "$work/rounds" 2)"
printf '%-34s %10.1f MiB\n' "peak RSS while the whole set plays" "$(column_median_mib "$work/rounds" 3)"
printf '%-34s %10.1f MiB\n' "peak RSS of a lone song" "$(column_median_mib "$work/rounds" 4)"
printf 'first song / unar: %.3f x (goal <= 1.0); set RSS / lone song: %.3f x (goal <= 1.2)\n' \
    "$(ratio 1 2)" "$(ratio 3 4)"
