#!/usr/bin/env bash
# --list of archives that make a reader work: 3 000 songs stored in reverse natural order
# against the same songs in order (each read once, in the archive's order, whatever order they
# list in), and an overlapping-member zip bomb, 10 000 members sharing one deflated kernel of
# 15 MiB, against the bound of 256 MiB that --list shares with --play. Written here.
# Usage: listing.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/benchlib.sh" "$1" 21
loader="$build/app/pelmora-loader"
runwatch="$build/bench/runwatch"

python3 - "$work" <<'PYTHON'
import os, struct, sys, zipfile, zlib
work = sys.argv[1]
song = bytearray(0x10200)
song[0:33] = b"SNES-SPC700 Sound File Data v0.30"
song[0x21:0x24] = bytes([26, 26, 26])
names = ["%04d Song.spc" % n for n in range(1, 3001)]  # deflated, each once
for archive, order in (("ordered.zip", names), ("reversed.zip", names[::-1])):
    with zipfile.ZipFile(os.path.join(work, archive), "w", zipfile.ZIP_DEFLATED) as z:
        for name in order:
            song[0x2E:0x2E + 32] = name.encode().ljust(32, b"\0")
            z.writestr(name, bytes(song))

# An overlapping zip bomb: each member's deflated data quotes, in stored blocks, the local
# headers of the members after it, then ends in one deflated kernel of 15 MiB of zeros that
# all 10 000 members share; each declares less than 16 MiB.
count, size = 10000, 15 << 20
kernel = zlib.compressobj(9, zlib.DEFLATED, -15)
shared = kernel.compress(bytes(size)) + kernel.flush()
bomb_names = [b"%04d.spc" % n for n in range(count)]
header_size = 30 + len(bomb_names[0])
quote = 5 + header_size
def sizes(n):
    after = count - 1 - n
    return after * quote + len(shared), after * header_size + size
body, offsets = b"", []
for n in range(count):
    offsets.append(len(body))
    body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, 0, *sizes(n),
                        len(bomb_names[n]), 0) + bomb_names[n]
    if n + 1 < count:
        body += struct.pack("<BHH", 0, header_size, header_size ^ 0xFFFF)
body += shared
central = b""
for n in range(count):
    central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, 0, *sizes(n),
                           len(bomb_names[n]), 0, 0, 0, 0, 0, offsets[n]) + bomb_names[n]
end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(body), 0)
with open(os.path.join(work, "bomb.zip"), "wb") as out:
    out.write(body + central + end)
PYTHON

for round in $(seq "$runs"); do
    rm -f "$work/figures"
    for archive in ordered reversed; do
        "$runwatch" "$work/figures" /nonexistent "$loader" --list "$work/$archive.zip" \
            >/dev/null 2>&1
    done
    echo "$(sed -n 1p "$work/figures" | cut -d' ' -f2) $(sed -n 2p "$work/figures" | cut -d' ' -f2)" \
        >>"$work/rounds"
done
for round in $(seq 5); do
    rm -f "$work/figures"
    "$runwatch" "$work/figures" /nonexistent "$loader" --list "$work/bomb.zip" \
        >/dev/null 2>"$work/bomb.err" || true
    cut -d' ' -f2,3 "$work/figures" >>"$work/bomb"
done

echo "--list of 3 000 songs of a zip, $runs alternating rounds"
printf '%-34s %10.1f ms\n' "in natural order" "$(column_median "$work/rounds" 1)"
printf '%-34s %10.1f ms\n' "in reverse natural order" "$(column_median "$work/rounds" 2)"
printf 'reverse / in order: %.3f x (goal <= 2)\n' "$(ratio 2 1)"
echo "--list of an overlapping zip bomb (10 000 members of 15 MiB, $(stat -c %s "$work/bomb.zip") bytes), 5 runs"
printf '%-34s %10.1f ms (goal <= 2000), peak RSS %.1f MiB\n' "to its end" \
    "$(column_median "$work/bomb" 1)" "$(column_median_mib "$work/bomb" 2)"
echo "its last line: $(tail -n1 "$work/bomb.err")"
