#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when any is missing.
# Runs apt-get directly as root, else through sudo.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkg-config
    # the window
    qt6-base-dev libgl-dev fonts-liberation
    # tests
    libgtest-dev libgmock-dev xvfb xdotool xterm
    # terminals that Debian's desktops install as x-terminal-emulator; zutty's font
    qterminal zutty terminology sakura xfonts-base
    # Wayland: the compositor probe's headers, and desktops that do and do not draw title bars
    libwayland-dev weston sway qt6-wayland
    # what a screen reader hears, over the accessibility bus
    dbus-daemon at-spi2-core python3-pyatspi
    # benchmarks and fuzzing
    libbenchmark-dev libx11-dev libxdamage-dev libfontconfig-dev clang libclang-rt-14-dev
    # packaging, its checks and screenshots
    dpkg-dev file desktop-file-utils imagemagick x11-utils lintian appstream man-db
    shared-mime-info libglib2.0-bin
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
