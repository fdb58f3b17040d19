#!/usr/bin/env bash
# A slow login-password check on a real X server: a PAM service whose check takes 3 s
# (pam_exec running a script that sleeps, then compares the password it is given). While
# PAM works the prompt stays up and painted, with its field emptied, and the saver animates
# behind it; a wrong password's notice comes when PAM has answered, and the right one ends
# the saver with 0 as soon as PAM says so.
#
#   slow_login_check_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: slow_login_check_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: slow_login_check_test.sh ZANDRIN BUILD_DIR}
here=$(dirname "$0")
source "$here/xvfb_common.sh"
source "$here/prompt_common.sh"
source "$here/pam_common.sh"

# The mount namespace that puts the test's PAM configuration in place needs root.
pam_need_root
need_tools Xvfb xdpyinfo xdotool xwd convert compare
[[ -x $zandrin ]] || fail "no program at $zandrin"
find /usr/lib /lib -name pam_exec.so -print -quit 2>/dev/null | grep -q . || fail "no pam_exec module"
shots=$build/xvfb-shots
mkdir -p "$shots"

chmod 711 "$xvfb_work"
cat >"$xvfb_work/slow_check" <<'SCRIPT'
#!/bin/bash
# Reads the password (NUL-terminated) that pam_exec hands over, waits, and accepts one text.
IFS= read -r -d '' typed
sleep 3
[[ $typed == 'Opal-Sky-7' ]]
SCRIPT
chmod 755 "$xvfb_work/slow_check"
printf 'auth required pam_exec.so expose_authtok quiet %s\n' "$xvfb_work/slow_check" >"$xvfb_work/slow.pam"
config=$(pam_config pam.d "$xvfb_work/slow.pam")

xvfb_start :73 800x600
mkdir -m 700 "$xvfb_work/runtime" "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy
printf '[ScreenSaver.Zandorine]\r\nClearScreen=1\r\nPWProtected=1\r\nUseLoginPassword=1\r\n' \
    >"$xvfb_work/windir/CONTROL.INI"
x xdotool mousemove 400 300

# Runs the saver as this user, with the test's configuration in place of /etc/pam.d.
slow_saver() {
    exec unshare --mount --propagation private -- bash -c \
        'mount --bind "$0" /etc/pam.d || exit 125; exec "$@"' "$config" "$zandrin" /s
}
ZANDORINE_WINDIR=$xvfb_work/windir start_program saver slow_saver

wake_to_prompt
x xdotool type --delay 20 opal-sky-7
start=$(now_ms)
x xdotool key Return
sleep 1
screenshot "$shots/slow_check_waiting.png"
sleep 0.5
screenshot "$shots/slow_check_waiting_later.png"
dialogs_are 1 || fail "$(dialogs) dialogs while PAM works, not the prompt alone"
# The prompt is painted: its caption's blue and the exclamation icon's yellow are there.
(( $(colour_count "$shots/slow_check_waiting.png" '#000080') > 1000 )) || fail "the prompt's caption is not painted"
(( $(colour_count "$shots/slow_check_waiting.png" '#FFFF00') > 50 )) || fail "the prompt's icon is not painted"
differ=$(compare -metric AE "$shots/slow_check_waiting.png" "$shots/slow_check_waiting_later.png" null: 2>&1)
(( ${differ%%.*} > 0 )) || fail "the saver did not animate while PAM worked"
until_true 20 dialogs_are 2 || fail "no wrong-password notice after the slow check ($(dialogs) dialogs)"
waited=$(( $(now_ms) - start ))
(( waited >= 3000 )) || fail "the notice came $waited ms after Enter, before PAM could have answered"
echo "the wrong password in another case: the notice after $waited ms"
screenshot "$shots/slow_check_notice.png"
x xdotool key Return
until_true 10 dialogs_are 0 || fail "the prompt stayed after the notice"

wake_to_prompt
x xdotool type --delay 20 Opal-Sky-7
start=$(now_ms)
x xdotool key Return
wait_exit 20
waited=$(( $(now_ms) - start ))
[[ $exit_code == 0 ]] || fail "after the right password the exit was '$exit_code', not 0"
(( waited >= 3000 )) || fail "the saver ended $waited ms after Enter, before PAM could have answered"
echo "the right password: the saver ended with 0 after $waited ms"
echo PASS
