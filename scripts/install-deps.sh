#!/usr/bin/env bash
# Installs the Debian packages that are missing: for building and running the program (run),
# or for that and every test, benchmark and check as well (test, the default).
# Runs apt-get directly as root, else through sudo, and only when something is missing; it
# waits for another package manager (unattended-upgrades, PackageKit) to finish.
# Usage: install-deps.sh [run|test]
set -euo pipefail

run_packages=(
    # build
    cmake g++ make pkg-config
    # the window: Qt and its Wayland platform, the compositor probe's headers, fontconfig,
    # the dialog font
    qt6-base-dev qt6-wayland libgl-dev libwayland-dev libfontconfig-dev fonts-liberation
    # soundtrack archives: RAR 1.5 to 4 (solid too), and 7z, zip and RAR 5
    libunarr-dev libarchive-dev
)
test_packages=(
    # tests; 7zip writes the tests' 7z archives, unar is the benchmarks' yardstick
    libgtest-dev libgmock-dev xvfb xdotool xclip xterm tmux python3 7zip unar util-linux bsdutils
    procps
    # terminals that Debian's desktops install as x-terminal-emulator; zutty's font
    qterminal zutty terminology sakura xfonts-base
    # Wayland: desktops that do and do not draw title bars
    weston sway
    # what a screen reader hears, over the accessibility bus; the desktop's player controls
    dbus-daemon at-spi2-core python3-pyatspi playerctl
    # benchmarks and fuzzing
    libbenchmark-dev libx11-dev libxdamage-dev clang libclang-rt-14-dev
    # packaging, its checks and screenshots
    dpkg-dev file desktop-file-utils imagemagick x11-utils lintian appstream man-db
    shared-mime-info libglib2.0-bin
)

packages=("${run_packages[@]}")
[[ ${1:-test} == run ]] || packages+=("${test_packages[@]}")

# Installed, whatever triggers dpkg still has to run for it.
present() {
    case $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) in
    installed | triggers-pending | triggers-awaited) return 0 ;;
    *) return 1 ;;
    esac
}

missing=()
for package in "${packages[@]}"; do
    present "$package" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
wait_for_lock=(-o DPkg::Lock::Timeout=600)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update
"${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y --no-install-recommends "${missing[@]}"
