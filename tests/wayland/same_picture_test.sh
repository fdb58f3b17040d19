#!/usr/bin/env bash
# The saver draws the same picture natively on Wayland as on X11: `zandrin /s` with one
# seed, stopped after the same number of ticks, on a headless sway output and on an Xvfb
# screen of the same size, shows the same pixels, every one of them.
#
#   same_picture_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
#
# The seed comes from time(), which a preloaded shim (bench/fixed_time_shim.c) answers with
# a fixed value; ZANDORINE_TIMER_LIMIT stops the saver's timer after that many ticks, so
# that the speed of the machine decides nothing: the frozen frame of each run is compared.
# Both pictures are kept in BUILD_DIR/wayland-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: same_picture_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: same_picture_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: same_picture_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim Xvfb xdpyinfo xhost convert compare cc
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")
shim=$wl_work/bin/fixed_time_shim.so
cc -shared -fPIC -O2 -o "$shim" "$wl_here/../../bench/fixed_time_shim.c" || fail "cannot build the time shim"
chmod 755 "$shim"

size=800x600
ticks=70
sway_start "$size" none
# A random colour on every tick (the triple 0 0 0), a shifting one (65535 65535 65535) and a
# fixed one: the first two draw from the random generator on every tick as well.
write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' Sound=0 ClearScreen=1 \
    PWProtected=0 Line1=12 Line2=8 Line3=5 'Colour1=0 0 0' 'Colour2=65535 65535 65535' \
    'Colour3=255 255 0'
run=(ZANDORINE_WINDIR="$wl_work/home/windir" SDL_AUDIODRIVER=dummy FIXED_TIME=1700001234
     LD_PRELOAD="$shim" ZANDORINE_TIMER_LIMIT=$ticks
     ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")

# frozen SHOT COMMAND...: whether the screen, taken by COMMAND into a file, shows trails
# and has stopped changing; SHOT is then that picture.
frozen() {
    local shot=$1
    shift
    "$@" "$shot.next.png" || return 1
    local black
    black=$(colour_share "$shot.next.png" '#000000')
    (( black < 100 )) || return 1
    if [[ -f $shot ]] && compare -metric AE "$shot" "$shot.next.png" null: 2>/dev/null; then
        rm -f "$shot.next.png"
        return 0
    fi
    mv "$shot.next.png" "$shot"
    sleep 0.3
    return 1
}
grim_shot() { grim -o HEADLESS-1 "$1" 2>/dev/null; }

# --- Wayland.
wl_shot=$shots/same_picture_wayland.png
rm -f "$wl_shot"
start_program saver-wayland "${run[@]}" "$zandrin" /s
until_true 30 frozen "$wl_shot" grim_shot || fail "the saver on sway did not come to rest with trails"
running || fail "the saver on sway ended by itself"
kill "$program_pid"
wait_exit 5

# --- X11, on an Xvfb screen of the same size.
: >"$wl_work/xvfb.displayfd"
Xvfb -screen 0 "${size}x24" -nolisten tcp -noreset -displayfd 5 5>"$wl_work/xvfb.displayfd" \
    >"$wl_work/xvfb.log" 2>&1 &
wl_clients+=($!)
until_true 10 grep -q '[0-9]' "$wl_work/xvfb.displayfd" || fail "Xvfb did not start"
display=:$(tr -dc 0-9 <"$wl_work/xvfb.displayfd")
until_true 10 env DISPLAY="$display" xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $display did not answer"
# The saver runs as the session's user on both servers.
(( EUID == 0 )) && DISPLAY=$display xhost "+si:localuser:$wl_user" >/dev/null 2>&1
x_shot=$shots/same_picture_x11.png
rm -f "$x_shot"
x_grab() { import -display "$display" -window root "$1" 2>/dev/null; }
start_program saver-x11 "${run[@]}" DISPLAY="$display" WAYLAND_DISPLAY= "$zandrin" /s
until_true 30 frozen "$x_shot" x_grab || fail "the saver on Xvfb did not come to rest with trails"
running || fail "the saver on Xvfb ended by itself"

# --- The two pictures.
lit=$(( $(convert "$wl_shot" -format '%[fx:int(w*h)]' info:) - $(colour_count "$wl_shot" '#000000') ))
(( lit >= 1000 )) || fail "too little is drawn to compare ($lit pixels)"
differ=$(compare -metric AE "$wl_shot" "$x_shot" "$shots/same_picture_difference.png" 2>&1 >/dev/null)
echo "after $ticks ticks: $lit pixels drawn, $differ differ between sway and Xvfb"
[[ $differ == 0 ]] || fail "the pictures differ in $differ pixels (see same_picture_difference.png)"
echo PASS
