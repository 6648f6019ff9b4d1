#!/usr/bin/env bash
# The installed tree as a desktop sees it: GIO types SPC files and savestates by their content
# and names as ours and offers our entry for them, a certificate named *.spc stays a
# certificate, "Open With" starts the loader on the file, and the desktop entry, AppStream
# metadata and manual page validate clean.
# Usage: desktop_test.sh STAGE (an installed prefix)
set -euo pipefail

stage=$1
source "$(dirname "$0")/../support/testlib.sh" desktop

export XDG_DATA_DIRS="$stage/share:/usr/share" XDG_DATA_HOME="$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/xdg" HOME="$work"
# GIO offers an entry only when its program is found on PATH.
export PATH="$stage/bin:$PATH"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$work/files"
# What the Debian triggers of shared-mime-info and desktop-file-utils do when a package lands.
update-mime-database "$stage/share/mime"
update-desktop-database "$stage/share/applications"

spc='SNES-SPC700 Sound File Data v0.30\x1a\x1a'
zst='ZSNES Save State File V0.6\x1a\x3c\x01'
for name in song.spc SONG.SPC tune.sp7 TUNE.SP9; do printf "$spc" >"$work/files/$name"; done
for name in game.zst GAME.ZST game.zs1 GAME.ZS9; do printf "$zst" >"$work/files/$name"; done
printf '\x30\x82\x01\x00\x06\x09\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02' >"$work/files/cert.spc"

type_of() { gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'; }
for name in song.spc SONG.SPC tune.sp7 TUNE.SP9; do
    [[ $(type_of "$work/files/$name") == audio/x-spc ]] || fail "$name: $(type_of "$work/files/$name")"
done
for name in game.zst GAME.ZST game.zs1 GAME.ZS9; do
    [[ $(type_of "$work/files/$name") == application/x-zsnes-savestate ]] ||
        fail "$name: $(type_of "$work/files/$name")"
done
ok "GIO types SPC files and savestates, in either case, as ours"
[[ $(type_of "$work/files/cert.spc") == application/x-pkcs7-certificates ]] ||
    fail "a certificate named .spc became $(type_of "$work/files/cert.spc")"
ok "GIO keeps a PKCS#7 certificate named .spc a certificate"

entries="$stage/share/applications"
for type in audio/x-spc application/x-zsnes-savestate; do
    offered=$(gio mime "$type")
    [[ $(head -n1 <<<"$offered") == *": org.example.pelmoraloader.desktop" ]] ||
        fail "the window's entry is not the default for $type: $offered"
    [[ $offered == *org.example.pelmoraloader.play.desktop* ]] ||
        fail "\"Play with Pelmora\" is not offered for $type"
done
ok "GIO offers both entries for both types, the window's entry as the default"

# A soundtrack archive: a RAR archive named *.rsn is ours, a sub-class of RAR; both entries
# take it, as they take other archives: the window's opens the set window on it.
printf 'Rar!\x1a\x07\x00' >"$work/files/set.rsn"
printf 'Rar!\x1a\x07\x00' >"$work/files/SET.RSN"
printf 'Rar!\x1a\x07\x00' >"$work/files/set.rar"
for name in set.rsn SET.RSN; do
    [[ $(type_of "$work/files/$name") == application/x-rsn ]] || fail "$name: $(type_of "$work/files/$name")"
done
[[ $(type_of "$work/files/set.rar") == application/vnd.rar ]] || fail "set.rar: $(type_of "$work/files/set.rar")"
for type in application/x-rsn application/vnd.rar application/zip application/x-7z-compressed; do
    offered=$(gio mime "$type")
    [[ $offered == *org.example.pelmoraloader.play.desktop* ]] ||
        fail "\"Play with Pelmora\" is not offered for $type"
    [[ $offered == *"org.example.pelmoraloader.desktop"* ]] ||
        fail "the window's entry is not offered for $type"
done
[[ $(head -n1 <<<"$(gio mime application/x-rsn)") == *": org.example.pelmoraloader.desktop" ]] ||
    fail "the window's entry is not what a double click on a set does"
ok "GIO types .rsn sets as ours, and offers both entries for archives, the window's first"

desktop-file-validate "$entries/org.example.pelmoraloader.desktop" \
    "$entries/org.example.pelmoraloader.play.desktop"
appstreamcli validate --no-net --pedantic "$stage/share/metainfo/org.example.pelmoraloader.metainfo.xml" >/dev/null
warnings=$(man --warnings -l "$stage/share/man/man1/pelmora-loader.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"
ok "the desktop entry, the AppStream metadata and the manual page validate clean"

# "Open With": GIO starts the entry's Exec line on the file; the window then saves it.
start_xvfb
export DISPLAY=$x_display
gio launch "$entries/org.example.pelmoraloader.desktop" \
    "$work/files/SONG.SPC" &
pids+=($!)
window=$(wait_window 15 --onlyvisible --name '^Pelmora Loader$') ||
    fail "Open With started no window"
timeout 10 xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+s
wait_for 10 test -s "$XDG_CONFIG_HOME/pelmoral.cfg" || fail "Ctrl+S saved nothing"
[[ $(sed -n '2p' "$XDG_CONFIG_HOME/pelmoral.cfg") == "$work/files/SONG.SPC"$'\r' ]] ||
    fail "the opened file is not the music file"
xdotool key --clearmodifiers ctrl+q
ok "Open With starts the loader with the file as its music file"

# "Open With" on a set, and on a selection of songs: the set window on their songs.
spc "$work/files/one.spc" --game "Game W"
spc "$work/files/two.spc" --game "Game W"
python3 -c "import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').write(sys.argv[2], 'a/1.spc')" \
    "$work/files/game.zip" "$work/files/one.spc"
# open_with_the_window FILE...: the window's entry on the files shows the set window.
open_with_the_window() {
    gio launch "$entries/org.example.pelmoraloader.desktop" "$@" &
    pids+=($!)
    set_window=$(wait_window 15 --onlyvisible --name '^Game W - Pelmora Loader$') ||
        fail "Open With on $* showed no set window"
    timeout 10 xdotool windowfocus --sync "$set_window"
    xdotool key --clearmodifiers ctrl+w
    wait_for 10 no_window --onlyvisible --name '^Game W - Pelmora Loader$' ||
        fail "the set window did not close"
}
open_with_the_window "$work/files/one.spc" "$work/files/two.spc"
open_with_the_window "$work/files/game.zip"
ok "Open With on a set or on several songs shows the set window on their songs"

# "Play with Pelmora": the song plays with the saved options, and no window opens.
wait_for 10 no_window --onlyvisible --name '^Pelmora Loader$' ||
    fail "the window did not close"
cat >"$work/pelmora" <<SCRIPT
#!/bin/sh
for a in "\$@"; do printf '%s\\0' "\$a"; done >"$work/played.part"
mv "$work/played.part" "$work/played"
SCRIPT
chmod 755 "$work/pelmora"
printf '%s\r\n' "$work/pelmora" "$work/files/SONG.SPC" "" " 2 " " 0 " " 0 " " 0 " " 0 " " 0 " \
    " 0 " " 0 " " 0 " " 0 " "" "" 32000 100 " 0  0  0  1 " >"$XDG_CONFIG_HOME/pelmoral.cfg"
PELMORA_LOADER_TERMINAL=none gio launch "$entries/org.example.pelmoraloader.play.desktop" \
    "$work/files/tune.sp7" </dev/null >"$work/play.log" 2>&1
wait_for 10 test -e "$work/played" || fail "Play with Pelmora played nothing"
cmp -s <(printf '%s\0' -i -g 2 -u 100 -f 32000 -t 0:00 "$work/files/tune.sp7") "$work/played" ||
    fail "Play with Pelmora gave other arguments"
no_window --onlyvisible --name '^Pelmora Loader$' ||
    fail "Play with Pelmora opened the window"
ok "Play with Pelmora plays the file with the saved options and opens no window"

# A selection of several files is one queue, in the order the file manager gives.
cat >"$work/pelmora" <<SCRIPT
#!/bin/sh
for a in "\$@"; do last=\$a; done
printf '%s\\n' "\$last" >>"$work/order"
SCRIPT
PELMORA_LOADER_TERMINAL=none gio launch "$entries/org.example.pelmoraloader.play.desktop" \
    "$work/files/tune.sp7" "$work/files/SONG.SPC" </dev/null >"$work/play.log" 2>&1
songs_played() { [[ $(wc -l <"$work/order" 2>/dev/null) -eq $1 ]]; }
wait_for 10 songs_played 2 || fail "the selection did not play"
[[ $(cat "$work/order") == "$work/files/tune.sp7"$'\n'"$work/files/SONG.SPC" ]] ||
    fail "the selection played as: $(cat "$work/order")"
ok "Play with Pelmora plays a selection of files one after another"

finish
