#!/usr/bin/env bash
# swayidle starts the saver after the idle time set: `swayidle -w timeout 2 'zandrin /s'` on
# a headless sway brings it up on both outputs after 2 s without input, not before, and a
# key ends it with exit code 0.
#
#   idle_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
set -uo pipefail
zandrin=${1:?usage: idle_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: idle_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: idle_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim wtype swayidle convert python3 pgrep
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")

sway_start 1024x768 800x600
home=$wl_work/home
write_settings "$home/windir" '[ScreenSaver.Zandorine]' ClearScreen=1 PWProtected=0
# The command as a user puts it in the configuration, with its exit code written down.
start_client swayidle swayidle -w timeout 2 \
    "ZANDORINE_WINDIR=$home/windir $zandrin /s >$home/saver.log 2>&1; echo \$? >$home/saver.exit"
started=$(date +%s.%N)

saver_process() { pgrep -f "^$zandrin /s" >/dev/null; }
sleep 1
saver_process && fail "the saver started before the idle time"
until_true 10 saver_process || fail "swayidle did not start the saver"
waited=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
echo "swayidle started the saver after ${waited} s"

shown() {
    local name
    for name in HEADLESS-1 HEADLESS-2; do
        screenshot "$name" "$shots/idle_$name.png"
        (( $(colour_share "$shots/idle_$name.png" '#000000') >= 70 )) || return 1
    done
}
until_true 10 shown || fail "the saver started by swayidle does not cover both outputs"
press_key space
until_true 10 test -s "$home/saver.exit" || fail "the saver did not end on a key"
[[ $(cat "$home/saver.exit") == 0 ]] ||
    fail "the saver ended with $(cat "$home/saver.exit"), not 0: $(tail -n 5 "$home/saver.log")"
echo "a key ended it with 0"
echo PASS
