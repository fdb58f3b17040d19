#!/usr/bin/env bash
# A protected saver that cannot take the compositor's input lock claims none: while another
# program (a screen locker) holds it, `zandrin /s` ends with a non-zero exit code at once
# and one line of its own on stderr, leaving on the screen nothing that looks
# locked, and the other program's lock goes on. Both when the backend is chosen by itself
# and when ZANDORINE_BACKEND=wayland asks for it.
#
#   rival_lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
set -uo pipefail
zandrin=${1:?usage: rival_lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: rival_lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: rival_lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim convert python3
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")
holder=$(install_program "$wl_clients_dir/wl_input_lock_holder")

desktop_colour='#3A6EA5'
sway_start 1024x768 800x600
start_client holder "$holder" "$wl_work/home/holder.ready"
until_true 10 test -e "$wl_work/home/holder.ready" || fail "the stand-in locker got no input lock"
holder_pid=${wl_clients[-1]}

write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' ClearScreen=1 PWProtected=1 \
    '[ScreenSaver]' Password=A46XgiM6
for backend in default wayland; do
    environment=()
    [[ $backend == wayland ]] && environment=(ZANDORINE_BACKEND=wayland)
    start_program "saver-$backend" "${environment[@]}" ZANDORINE_WINDIR="$wl_work/home/windir" "$zandrin" /s
    wait_exit 10
    [[ $exit_code != timeout ]] || fail "$backend: the saver runs on while another program holds the input lock"
    (( exit_code != 0 )) || fail "$backend: the saver ended with 0 without a lock"
    log=$wl_work/saver-$backend.log
    # (Which line depends on when the backend sees the compositor refuse the lock: at once,
    # or only as the end of its connection.)
    own=$(grep -c '^zandorine: ' "$log")
    (( own == 1 )) || fail "$backend: $own lines of the saver's own on stderr, not one: $(cat "$log")"
    for name in HEADLESS-1 HEADLESS-2; do
        screenshot "$name" "$shots/rival_lock_${backend}_$name.png"
        share=$(colour_share "$shots/rival_lock_${backend}_$name.png" "$desktop_colour")
        (( share >= 99 )) || fail "$backend: $name shows something else than the desktop ($share % of it)"
    done
    kill -0 "$holder_pid" 2>/dev/null || fail "$backend: the other program's lock ended"
    echo "$backend: exit $exit_code, \"$(grep '^zandorine: ' "$log")\"; the desktop shows on both outputs"
done
echo PASS
