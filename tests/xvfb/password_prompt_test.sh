#!/usr/bin/env bash
# The password prompt of a protected saver on a real X server: a key brings it up over the
# running saver; Alt+F4, Alt+Tab, Alt+Esc, Ctrl+Esc, Super and clicks beside it leave saver
# and prompt up; a wrong password shows the notice, after which the saver runs on; the right
# password, typed in another mix of case, and Enter end the saver with exit code 0. Keys
# that are only held (the Ctrl and Alt of a shortcut that started the saver, the Alt of an
# Alt+F4 that closed the notice) wake nothing.
#
#   password_prompt_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: password_prompt_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: password_prompt_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
source "$(dirname "$0")/prompt_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

xvfb_start :63 1024x768
set_desktop_colour '#3A6EA5'
mkdir -m 700 "$xvfb_work/runtime" "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=dummy
# "A46XgiM6" is the stored form of the password "password".
printf '[ScreenSaver.Zandorine]\r\nClearScreen=1\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A46XgiM6\r\n' \
    >"$xvfb_work/windir/CONTROL.INI"

x xdotool mousemove 512 384
# Started by a shortcut: its Ctrl and Alt are still down when the saver window appears.
x xdotool keydown ctrl+alt
ZANDORINE_WINDIR=$xvfb_work/windir start_program saver "$zandrin" /s
until_true 10 saver_shown || fail "the saver window did not appear"
sleep 0.5
x xdotool keyup ctrl+alt
sleep 0.3
dialogs_are 0 || fail "Ctrl and Alt held from before the saver started brought up the prompt"
# The saver takes input once its window is up; a key then brings up the prompt.
until_true 10 key_brings_prompt || fail "no prompt after a key"
running || fail "the protected saver ended on a key"

# The prompt stands in the middle of the screen, the saver around it.
read -r px py pw ph < <(prompt_geometry |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
echo "prompt at $px,$py size ${pw}x$ph"
(( ${px:-0} + pw / 2 >= 510 && px + pw / 2 <= 514 && py + ph / 2 >= 382 && py + ph / 2 <= 386 )) ||
    fail "the prompt is not centred ($px,$py ${pw}x$ph)"

x xdotool type --delay 20 abc
for keys in alt+F4 alt+Tab alt+Escape alt+shift+Escape ctrl+Escape super Menu shift+F10; do
    x xdotool key "$keys"
    sleep 0.2
    running || fail "$keys ended the saver"
    dialogs_are 1 || fail "$keys: $(dialogs) dialogs on the screen, not the prompt alone"
done
x xdotool mousemove 20 20 click 1
x xdotool mousemove 1000 740 click 3
# Back where the saver first saw the pointer, so that no motion wakes it once the prompt
# has gone.
x xdotool mousemove 512 384
sleep 0.3
running || fail "a click beside the prompt ended the saver"
dialogs_are 1 || fail "a click beside the prompt: $(dialogs) dialogs on the screen"
screenshot "$shots/password_prompt.png"
black=$(colour_share "$shots/password_prompt.png" '#000000')
(( black >= 60 )) || fail "the saver does not cover the screen behind the prompt ($black % black)"
(( $(colour_count "$shots/password_prompt.png" '#FFFF00') > 50 )) ||
    fail "no exclamation icon in the prompt"
echo "Alt+F4, Alt+Tab, Alt+Esc, Ctrl+Esc, Super, Menu, Shift+F10 and clicks left the prompt up"

# "abc" is wrong: the notice comes, and after its OK the saver runs on without a prompt.
x xdotool key Return
until_true 5 dialogs_are 2 || fail "no wrong-password notice ($(dialogs) dialogs)"
screenshot "$shots/password_notice.png"
x xdotool key Return
until_true 5 dialogs_are 0 || fail "the prompt stayed after the notice ($(dialogs) dialogs)"
sleep 0.3
running || fail "the saver ended after a wrong password"
echo "a wrong password showed the notice, and the saver ran on"

# The notice closed with Alt+F4 ends the prompt too; the Alt still held as the saver gets
# the keyboard back is no new key press.
x xdotool key x
until_true 5 dialogs_are 1 || fail "no prompt after a key"
x xdotool key Return
until_true 5 dialogs_are 2 || fail "no wrong-password notice ($(dialogs) dialogs)"
x xdotool keydown alt key F4
sleep 0.3
x xdotool keyup alt
until_true 5 dialogs_are 0 || fail "after Alt+F4 on the notice $(dialogs) dialogs are up"
sleep 0.3
dialogs_are 0 || fail "Alt held from Alt+F4 on the notice brought the prompt back"
running || fail "the saver ended after Alt+F4 on the notice"
echo "Alt+F4 closed the notice and the prompt, and the saver ran on"

# A fresh prompt, the right password in another mix of case, Enter: the saver ends with 0.
x xdotool key x
until_true 5 dialogs_are 1 || fail "no fresh prompt after the notice"
x xdotool type --delay 20 PassWORD
x xdotool key Return
wait_exit 5
[[ $exit_code == 0 ]] || fail "after the right password the exit was '$exit_code', not 0"
echo "the right password ended the saver with 0"
