#!/usr/bin/env bash
# The bounce clips heard for real: `zandrin /s` on an X server of its own, with SDL's
# disk audio driver recording what the saver plays. With Sound on the recording holds
# the clips; with Sound off it is silence. Either run ends with exit code 0 on a key.
#
#   sound_disk_audio_test.sh ZANDRIN BUILD_DIR
#
# The recordings are kept in BUILD_DIR/xvfb-sound/ (raw 16-bit samples, as the device
# was opened) for a listen.
set -uo pipefail
zandrin=${1:?usage: sound_disk_audio_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: sound_disk_audio_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool od awk
[[ -x $zandrin ]] || fail "no program at $zandrin"
recordings=$build/xvfb-sound
mkdir -p "$recordings"

# A small screen, so the polygons reach its edges often.
xvfb_start :57 640x480
mkdir -p -m 700 "$xvfb_work/runtime"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=disk

# loud_samples FILE: how many 16-bit samples stand clearly off the zero line. The
# audio device opens with the first clip, so a run that plays none leaves no file.
loud_samples() {
    [[ -e $1 ]] || { echo 0; return; }
    od -An -v -t d2 -w2 "$1" | awk '$1 > 1000 || $1 < -1000 { n++ } END { print n + 0 }'
}
samples_in() { [[ -e $1 ]] && echo $(( $(stat -c %s "$1") / 2 )) || echo "no"; }

# run_saver NAME SOUND: runs the saver for a few seconds with its own settings folder
# and recording, then ends it with a key.
run_saver() {
    local windir=$xvfb_work/windir-$1
    local recording=$recordings/$1.raw
    mkdir -p "$windir"
    rm -f "$recording"
    printf '[ScreenSaver.Zandorine]\r\nSound=%s\r\nClearScreen=1\r\nPWProtected=0\r\n' "$2" \
        >"$windir/CONTROL.INI"
    DISPLAY=$xvfb_display xdotool mousemove 320 240
    SDL_DISKAUDIOFILE=$recording ZANDORINE_WINDIR=$windir start_program "$1" "$zandrin" /s
    sleep 4
    running || fail "$1: the saver ended by itself"
    DISPLAY=$xvfb_display xdotool key space
    wait_exit 5
    [[ $exit_code == 0 ]] || fail "$1: after a key the exit was '$exit_code', not 0"
}

run_saver sound-on 1
[[ -s $recordings/sound-on.raw ]] || fail "Sound on: SDL's disk audio driver recorded nothing"
loud_on=$(loud_samples "$recordings/sound-on.raw")
echo "Sound on: $loud_on loud samples of $(samples_in "$recordings/sound-on.raw")"
(( loud_on >= 1000 )) || fail "Sound on: the recording is silent ($loud_on loud samples)"

# SIGTERM ends a saver whose sound is on as it ends one whose sound is off (never with 0):
# the audio library, loaded with the first clip, must not take the signal for itself.
windir=$xvfb_work/windir-sound-on
SDL_DISKAUDIOFILE=$recordings/sound-term.raw ZANDORINE_WINDIR=$windir start_program sound-term "$zandrin" /s
sleep 4
running || fail "sound-term: the saver ended by itself"
[[ -s $recordings/sound-term.raw ]] || fail "sound-term: no clip played before the signal"
kill -TERM "$program_pid"
wait_exit 5
[[ $exit_code != 0 && $exit_code != timeout ]] ||
    fail "sound-term: SIGTERM to a saver with its sound on gave '$exit_code'"
echo "Sound on: SIGTERM ends the saver ($exit_code)"

run_saver sound-off 0
loud_off=$(loud_samples "$recordings/sound-off.raw")
echo "Sound off: $loud_off loud samples of $(samples_in "$recordings/sound-off.raw")"
(( loud_off == 0 )) || fail "Sound off: the recording is not silent ($loud_off loud samples)"

echo "PASS"
