#!/usr/bin/env bash
# Where the setup dialog, a message box and the password prompt stand: in the middle of the
# monitor that holds the pointer, on a 3840 x 2160 screen made of two monitors side by side,
# at one and at two screen pixels per pixel; and in the middle of a single 3840 x 2160
# screen at two. The message box is the help viewer's own word that it finds no ZANDRIN.HLP
# (the program is run from a folder of its own, with no help file anywhere it looks).
#
#   placement_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: placement_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: placement_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert xrandr
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

# The help file must be found nowhere: not beside the program (a copy of it in a folder of
# its own), nor in the settings or help folders, nor where an installation put it.
installed=$(strings "$(dirname "$zandrin")/zandrin-saver" | grep -m 1 '/share/zandorine$' || true)
if [[ -n $installed && -e $installed/ZANDRIN.HLP ]]; then
    echo "SKIP: an installed $installed/ZANDRIN.HLP is always found"
    exit 77
fi
mkdir -p "$xvfb_work/bin"
# With the module's program and a protected saver's guard, found beside it.
for program in zandrin zandrin-saver zandrin-guard; do
    cp "$(dirname "$zandrin")/$program" "$xvfb_work/bin/$program"
done
zandrin=$xvfb_work/bin/zandrin
unset ZANDORINE_HELPDIR

xvfb_start :71 3840x2160
set_desktop_colour '#3A6EA5'
mkdir -m 700 "$xvfb_work/runtime" "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime ZANDORINE_WINDIR=$xvfb_work/windir SDL_AUDIODRIVER=dummy


# find_window TITLE: waits for a shown window of that title; sets X, Y, WIDTH, HEIGHT.
find_window() {
    local id=
    for _ in $(seq 100); do
        id=$(search_windows --onlyvisible --name "^$1\$" | tail -n 1)
        [[ -n $id ]] && break
        running || fail "the program ended while waiting for '$1'"
        sleep 0.1
    done
    [[ -n $id ]] || fail "no window titled '$1' appeared"
    eval "$(window_geometry "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
}

# centred_on NAME LEFT TOP RIGHT BOTTOM: the window found last stands in the middle of
# that rectangle, within a pixel or two (a centre of odd size, doubled).
centred_on() {
    local cx=$(( X + WIDTH / 2 )) cy=$(( Y + HEIGHT / 2 ))
    local want_x=$(( ($2 + $4) / 2 )) want_y=$(( ($3 + $5) / 2 ))
    echo "$1: ${WIDTH}x${HEIGHT}+$X+$Y, centre $cx,$cy (the middle of its monitor: $want_x,$want_y)"
    (( cx >= want_x - 2 && cx <= want_x + 2 && cy >= want_y - 2 && cy <= want_y + 2 )) ||
        fail "$1 is not in the middle of $2,$3-$4,$5"
    (( X >= $2 && Y >= $3 && X + WIDTH <= $4 && Y + HEIGHT <= $5 )) ||
        fail "$1 does not lie within its monitor"
}

# setup_and_box SCALE L T R B: the setup dialog, then its Help's message box, both in the
# middle of the monitor L,T-R,B that holds the pointer.
setup_and_box() {
    local scale=$1
    shift
    ZANDORINE_SCALE=$scale start_program "setup$scale" "$zandrin" /c
    find_window 'Zandorine Setup'
    centred_on "setup dialog at ${scale}x" "$@"
    sleep 0.5
    [[ $scale == 2 ]] && screenshot "$shots/placement_setup_2x.png"
    # Help: 187, 52 in dialog units of the 220 x 118 client area, inside a frame of 5
    # pixels and a caption of 19, all times the scale.
    local client_w=$(( WIDTH / scale - 10 )) client_h=$(( HEIGHT / scale - 29 ))
    x xdotool mousemove $(( X + scale * (5 + 187 * client_w / 220) )) \
        $(( Y + scale * (24 + 52 * client_h / 118) )) click 1
    find_window 'Help'
    centred_on "missing-help box at ${scale}x" "$@"
    sleep 0.5
    screenshot "$shots/placement_help_box_${scale}x.png"
    x xdotool key Return
    sleep 0.3
    x xdotool search --onlyvisible --name '^Help$' >/dev/null 2>&1 && fail "the box stayed"
    x xdotool key Escape
    wait_exit 5
    [[ $exit_code == 1 ]] || fail "the setup dialog did not end with 1 ($exit_code)"
}

# prompt SCALE SHOT L T R B: a protected saver's prompt in the middle of that monitor.
# (Killing the saver is no way to end it: a guard would start it again.)
prompt() {
    local scale=$1 shot=$2
    shift 2
    printf '[ScreenSaver.Zandorine]\r\nClearScreen=1\r\nPWProtected=1\r\n' >"$xvfb_work/windir/CONTROL.INI"
    ZANDORINE_SCALE=$scale start_program "saver$scale" "$zandrin" /s
    local shown=
    for _ in $(seq 50); do
        search_windows --onlyvisible --pid "$(saver_process)" >/dev/null && { shown=1; break; }
        sleep 0.1
    done
    [[ -n $shown ]] || fail "the saver window did not appear"
    sleep 0.5
    for _ in $(seq 20); do
        x xdotool key space
        sleep 0.3
        search_windows --onlyvisible --name '^Zandorine$' >/dev/null && break
    done
    find_window 'Zandorine'
    centred_on "prompt at ${scale}x" "$@"
    screenshot "$shots/$shot"
    # No password is stored, so the empty field is the password (emptied first, should a
    # key meant to wake the saver have reached it).
    x xdotool key BackSpace BackSpace Return
    wait_exit 5
    [[ $exit_code == 0 ]] || fail "the saver did not end with 0 on the empty password ($exit_code)"
    rm -f "$xvfb_work/windir/CONTROL.INI"
}

# --- One monitor, doubled: the prompt, the box and the dialog in the middle of the screen.
x xdotool mousemove 700 400
prompt 2 placement_prompt_2x_one_monitor.png 0 0 3840 2160
setup_and_box 2 0 0 3840 2160

# --- Two monitors of 1920 x 2160 side by side; the pointer on the right one.
x xrandr --setmonitor left 1920/500x2160/560+0+0 none || fail "xrandr cannot make monitors"
x xrandr --setmonitor right 1920/500x2160/560+1920+0 none || fail "xrandr cannot make monitors"
x xrandr --listmonitors
x xdotool mousemove 3000 500
prompt 1 placement_prompt_two_monitors.png 1920 0 3840 2160
prompt 2 placement_prompt_two_monitors_2x.png 1920 0 3840 2160
x xdotool mousemove 3000 500
setup_and_box 1 1920 0 3840 2160
x xdotool mousemove 3000 500
setup_and_box 2 1920 0 3840 2160
# The pointer on the left one takes the dialog there.
x xdotool mousemove 300 1800
ZANDORINE_SCALE=1 start_program left "$zandrin" /c
find_window 'Zandorine Setup'
centred_on "setup dialog with the pointer on the left" 0 0 1920 2160
x xdotool key Escape
wait_exit 5
echo PASS
