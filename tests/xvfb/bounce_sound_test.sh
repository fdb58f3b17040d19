#!/usr/bin/env bash
# The bounce sounds reach a real audio device: with SDL's disk audio driver standing in
# for the sound card, a saver run with Sound on writes audible samples, and one with
# Sound off writes none (or never opens the device).
#
#   bounce_sound_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: bounce_sound_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool od
[[ -x $zandrin ]] || fail "no program at $zandrin"

xvfb_start :55 640x480
mkdir -p -m 700 "$xvfb_work/runtime"
export XDG_RUNTIME_DIR=$xvfb_work/runtime

# run_saver NAME SOUND: four seconds of the saver, the device's output in NAME.raw.
run_saver() {
    local windir=$xvfb_work/windir-$1
    mkdir -p "$windir"
    printf '[ScreenSaver.Zandorine]\r\nSound=%s\r\nClearScreen=1\r\n' "$2" >"$windir/CONTROL.INI"
    ZANDORINE_WINDIR=$windir SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$xvfb_work/$1.raw \
        start_program "$1" "$zandrin" /s
    sleep 4
    running || fail "$1: the saver ended by itself"
    DISPLAY=$xvfb_display xdotool key space
    wait_exit 5
    [[ $exit_code == 0 ]] || fail "$1: the exit was '$exit_code', not 0"
}

# The loudest sample of a raw output file. The backend asks for signed 16-bit samples,
# which the disk driver keeps.
peak() {
    [[ -s $1 ]] || { echo 0; return; }
    od -An -v -t d2 "$1" | awk '{ for (i = 1; i <= NF; ++i) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}

run_saver sound-on 1
on16=$(peak "$xvfb_work/sound-on.raw")
size=$(stat -c %s "$xvfb_work/sound-on.raw" 2>/dev/null || echo 0)
echo "sound on: $size bytes written, peak $on16 as 16-bit samples"
(( size > 0 )) || fail "sound on: the audio device was never opened"
(( on16 >= 1000 )) || fail "sound on: the output is silent (peak $on16)"

run_saver sound-off 0
if [[ -s $xvfb_work/sound-off.raw ]]; then
    off16=$(peak "$xvfb_work/sound-off.raw")
    echo "sound off: peak $off16 as 16-bit samples"
    (( off16 == 0 )) || fail "sound off: something was played (peak $off16)"
else
    echo "sound off: the audio device was never opened"
fi
echo PASS
