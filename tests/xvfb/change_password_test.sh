#!/usr/bin/env bash
# The password across the two modes on a real X server, with real key presses: in
# `zandrin /c` the user checks "Password Protected", sets a password through "Set
# Password...", and OK writes the protection; the settings file then holds the password
# scrambled, never as typed, readable by its owner only. The next `zandrin /s` refuses
# another password (the notice, and the saver keeps running) and accepts exactly that
# one, typed in another letter case (exit code 0).
#
#   change_password_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: change_password_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: change_password_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

xvfb_start :57 1024x768
set_desktop_colour '#3A6EA5'
mkdir -m 700 "$xvfb_work/runtime" && mkdir "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy
export ZANDORINE_WINDIR=$xvfb_work/windir

# window_named TITLE [NOT]: the newest window of that exact title (other than NOT), waited
# for up to five seconds; empty when none came.
window_named() {
    local found
    for _ in $(seq 50); do
        found=$(search_windows --name "^$1\$" |
            grep -vx "${2:-none}" | tail -n 1)
        [[ -n $found ]] && { echo "$found"; return; }
        sleep 0.1
    done
}

# gone WINDOW: waits up to five seconds for the window to go; false when it stays.
gone() {
    for _ in $(seq 50); do
        DISPLAY=$xvfb_display xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

keys() { DISPLAY=$xvfb_display xdotool key --delay 50 "$@"; }
type_text() { DISPLAY=$xvfb_display xdotool type --delay 50 "$1"; }

# focused_is WINDOW: waits until the X input focus is on that window, so that keys reach it.
focused_is() {
    for _ in $(seq 50); do
        [[ $(DISPLAY=$xvfb_display xdotool getwindowfocus 2>/dev/null) == "$1" ]] && return 0
        sleep 0.1
    done
    return 1
}

# --- Setup mode: protection on, a password set, OK.
start_program setup "$zandrin" /c
setup=$(window_named 'Zandorine Setup')
[[ -n $setup ]] || fail "no setup dialog appeared"
focused_is "$setup" || fail "the setup dialog never had the keyboard"
keys alt+p alt+s
change=$(window_named 'Change Password')
[[ -n $change ]] || fail "Alt+P, Alt+S opened no 'Change Password' dialog"
focused_is "$change" || fail "the change-password dialog never had the keyboard"
type_text 'Opal7'
keys Tab
type_text 'opal7' # the same but for letter case
screenshot "$shots/change_password_set.png"
keys Return
gone "$change" || fail "OK with two matching passwords left the dialog open"
focused_is "$setup" || fail "the setup dialog did not get the keyboard back"
keys Return # the setup dialog's OK, which has the focus again
wait_exit 5
[[ $exit_code == 1 ]] || fail "the setup dialog ended with '$exit_code', not 1"

ini=$(find "$ZANDORINE_WINDIR" -maxdepth 1 -iname control.ini | head -n 1)
[[ -n $ini ]] || fail "no CONTROL.INI was written"
stored=$(tr -d '\r' <"$ini" | awk '/^\[/ { s = tolower($0) } s == "[screensaver]" && /^Password=/ { sub(/^Password=/, ""); print }')
protected=$(tr -d '\r' <"$ini" | grep -m1 '^PWProtected=')
mode=$(stat -c %a "$ini")
echo "stored password '$stored', $protected, file mode $mode"
[[ -n $stored ]] || fail "no password was stored:
$(cat "$ini")"
[[ ${stored^^} != OPAL7 ]] || fail "the password was stored as typed"
[[ ${#stored} == 5 ]] || fail "the stored form '$stored' is not as long as the password"
[[ $protected == PWProtected=1 ]] || fail "the protection was not written: $protected"
[[ $mode == 600 ]] || fail "the file holding the password has mode $mode"

# --- Saver mode: another password is refused, that one accepted.
DISPLAY=$xvfb_display xdotool mousemove 512 384
start_program saver "$zandrin" /s
saver=
for _ in $(seq 50); do
    saver=$(search_windows --onlyvisible --pid "$program_pid" | head -n 1)
    [[ -n $saver ]] && break
    running || fail "the saver ended before any input"
    sleep 0.1
done
[[ -n $saver ]] || fail "the saver showed no window"
focused_is "$saver" || fail "the saver window never had the keyboard"
keys space
prompt=$(window_named 'Zandorine')
[[ -n $prompt ]] || fail "a key brought up no password prompt"
focused_is "$prompt" || fail "the prompt never had the keyboard"
type_text 'Opal8'
keys Return
notice=$(window_named 'Zandorine' "$prompt")
[[ -n $notice ]] || fail "a wrong password brought up no notice"
screenshot "$shots/change_password_refused.png"
keys Return
gone "$prompt" || fail "the prompt stayed after the notice"
running || fail "the saver ended after a wrong password"

keys space
prompt=$(window_named 'Zandorine')
[[ -n $prompt ]] || fail "the second key brought up no password prompt"
focused_is "$prompt" || fail "the second prompt never had the keyboard"
type_text 'OPAL7'
keys Return
wait_exit 5
[[ $exit_code == 0 ]] || fail "the right password ended the saver with '$exit_code', not 0"
echo "the saver refused another password and ended with 0 on the one set in setup"
echo PASS
