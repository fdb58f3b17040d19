#!/usr/bin/env bash
# Installs the Debian packages that Zandorine needs:
#   scripts/install-deps.sh run     what building and running the program need
#   scripts/install-deps.sh test    that, and what the tests, the fuzzers and the benchmarks need
# Runs apt-get as root (through sudo when started by another user); skips the
# install when every package is already there. When another apt or dpkg holds the
# package lock (an unattended upgrade, a second install), it waits for it, up to ten
# minutes, instead of failing at once.
set -euo pipefail
run_packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libx11-dev libxext-dev libxcomposite-dev libxrandr-dev libxinerama-dev
    libfreetype-dev libfontconfig-dev libpng-dev
    libxcb1-dev libxau-dev libxdmcp-dev libx11-xcb-dev
    libpam0g-dev
    libwayland-dev wayland-protocols libxkbcommon-dev
    fonts-dejavu-core
)
test_packages=(
    git python3
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xserver-xephyr xauth xdotool x11-apps x11-utils x11-xserver-utils x11-xkb-utils
    imagemagick sox
    xfonts-75dpi xfonts-100dpi xfonts-base
    xss-lock man-db openbox lintian
    pamtester passwd
    sway swayidle swaybg grim wtype procps
)
case ${1:-test} in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: scripts/install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
lock_wait=600
echo "(if another apt or dpkg is running, this waits up to $((lock_wait / 60)) minutes for it to finish)"
# apt-get update takes the lock of the package lists without waiting for it (the timeout
# below is for the install's lock): while another apt holds it, try again.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for ((waited = 0; ; waited += 5)); do
    if $SUDO apt-get update -qq 2>"$errors"; then
        cat "$errors" >&2 # its warnings
        break
    fi
    if grep -q 'Could not get lock' "$errors" && ((waited < lock_wait)); then
        ((waited > 0)) || echo "another apt holds the package lists: waiting for it"
        sleep 5
        continue
    fi
    cat "$errors" >&2
    exit 100
done
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=$lock_wait install -y -qq \
    --no-install-recommends "${missing[@]}"
