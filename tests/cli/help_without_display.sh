#!/usr/bin/env bash
# The real program over ssh or on a console: no display at all, yet --help and --version
# answer on standard output, and a usage error ends with status 2 before any window.
# Usage: help_without_display.sh LOADER
set -uo pipefail
loader=$1
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$loader" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(run --help 2>/dev/null) || fail "--help ended with status $?"
[[ $out == "Usage: pelmora-loader [OPTION]... [FILE]"* ]] || fail "--help printed: $out"
out=$(run -v 2>/dev/null) || fail "-v ended with status $?"
[[ $out == "pelmora-loader 1.0.1" ]] || fail "-v printed: $out"
err=$(run --bogus 2>&1 >/dev/null)
status=$?
[[ $status -eq 2 && $err == *"Unknown option 'bogus'"* ]] || fail "--bogus: status $status, $err"
err=$(run /nonexistent/song.spc 2>&1 >/dev/null)
status=$?
[[ $status -eq 2 && $err == "pelmora-loader: '/nonexistent/song.spc': no such file" ]] ||
    fail "a missing file: status $status, $err"
echo "4 passed, 0 failed"
