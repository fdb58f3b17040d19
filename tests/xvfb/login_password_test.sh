#!/usr/bin/env bash
# The login password through PAM on a real X server, the saver running as a user made for
# the run with a known login password, with the package's own PAM service file:
# with UseLoginPassword=1 the login password in another letter case is refused, and so is
# the stored screen-saver password, each notice no sooner than 1 s after Enter; the exact
# login password ends the saver with 0. With UseLoginPassword=0 the login password is
# refused and the stored password ends it. Without a service file the check is refused,
# with the reason on stderr, and the saver stays.
#
#   login_password_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: login_password_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: login_password_test.sh ZANDRIN BUILD_DIR}
here=$(dirname "$0")
source "$here/xvfb_common.sh"
source "$here/prompt_common.sh"
source "$here/pam_common.sh"

pam_need_root
need_tools Xvfb xdpyinfo xdotool xwd convert
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

login_password=Tr0mbone-42
make_pam_user "$login_password"
# The program where the test user can run it, with the module's program and the guard of a
# protected saver beside it.
for program in zandrin zandrin-saver zandrin-guard; do
    [[ -x $(dirname "$zandrin")/$program ]] || continue
    cp "$(dirname "$zandrin")/$program" "$pam_home/$program" && chmod 755 "$pam_home/$program" ||
        fail "could not copy $program"
done
if [[ -n ${LSAN_OPTIONS:-} ]]; then
    # The sanitizer's suppressions, where the test user can read them.
    supp=$(sed -n "s/\(^\|.*:\)suppressions=\([^:]*\).*/\2/p" <<<"$LSAN_OPTIONS")
    [[ -n $supp ]] && cp "$supp" "$pam_home/lsan.supp" && chmod 644 "$pam_home/lsan.supp" &&
        export LSAN_OPTIONS=${LSAN_OPTIONS//$supp/$pam_home/lsan.supp}
fi
config=$(pam_config pam.d "$here/../../desktop/zandorine.pam")
no_service=$(pam_config pam-none)

xvfb_start :71 800x600
export SDL_AUDIODRIVER=dummy

# start_saver USE_LOGIN_PASSWORD CONFIG: the protected saver as the test user; "A46XgiM6"
# is the stored form of the screen-saver password "password".
run=0
start_saver() {
    run=$(( run + 1 ))
    local windir runtime
    windir=$(pam_user_folder "windir$run")
    runtime=$(pam_user_folder "runtime$run")
    printf '[ScreenSaver.Zandorine]\r\nClearScreen=1\r\nPWProtected=1\r\nUseLoginPassword=%s\r\n[ScreenSaver]\r\nPassword=A46XgiM6\r\n' \
        "$1" >"$windir/control.ini"
    chown "$pam_user:" "$windir/control.ini" && chmod 600 "$windir/control.ini"
    XDG_RUNTIME_DIR=$runtime ZANDORINE_WINDIR=$windir HOME=/nonexistent \
        start_program "saver$run" as_pam_user "$2" "$pam_home/zandrin" /s
    wake_to_prompt
}

# refused TEXT WHAT: types TEXT and Enter; the notice comes no sooner than 1 s after Enter,
# and after its OK the saver runs on.
refused() {
    x xdotool type --delay 20 "$1"
    local start
    start=$(now_ms)
    x xdotool key Return
    until_true 20 dialogs_are 2 || fail "$2: no wrong-password notice ($(dialogs) dialogs)"
    local waited=$(( $(now_ms) - start ))
    (( waited >= 1000 )) || fail "$2: the notice came $waited ms after Enter"
    x xdotool key Return
    until_true 10 dialogs_are 0 || fail "$2: the prompt stayed after the notice"
    running || fail "$2 ended the saver"
    echo "$2: refused, the notice after $waited ms"
}

# unlocks TEXT WHAT: types TEXT and Enter; the saver ends with 0.
unlocks() {
    x xdotool type --delay 20 "$1"
    x xdotool key Return
    wait_exit 20
    [[ $exit_code == 0 ]] || fail "$2: the exit was '$exit_code', not 0"
    echo "$2: the saver ended with 0"
}

start_saver 1 "$config"
[[ $(ps -o uid= -p "$program_pid" | tr -d ' ') == "$(id -u "$pam_user")" ]] ||
    fail "the saver does not run as $pam_user"
refused "${login_password~~}" "UseLoginPassword=1, the login password in another case"
wake_to_prompt
refused password "UseLoginPassword=1, the stored screen-saver password"
wake_to_prompt
screenshot "$shots/login_password_prompt.png"
unlocks "$login_password" "UseLoginPassword=1, the login password"

# The guard's saver killed after the file says UseLoginPassword=0: the new saver keeps the
# lock's setting.
if [[ -x $pam_home/zandrin-guard ]]; then
    start_saver 1 "$config"
    windir=$pam_home/windir$run
    sed -i 's/^UseLoginPassword=1/UseLoginPassword=0/' "$windir/control.ini"
    saver=$(pgrep -P "$program_pid" | head -n 1)
    [[ -n $saver ]] || fail "no saver runs under the guard"
    kill -9 "$saver"
    until_true 15 bash -c "[[ -n \$(pgrep -P $program_pid) && \$(pgrep -P $program_pid) != $saver ]]" ||
        fail "the guard started no new saver"
    wake_to_prompt
    refused password "after a restart by the guard, the stored password"
    wake_to_prompt
    unlocks "$login_password" "after a restart by the guard, the login password"
else
    echo "no guard beside the program: the restart check is left out"
fi

start_saver 0 "$config"
refused "$login_password" "UseLoginPassword=0, the login password"
wake_to_prompt
unlocks PASSWORD "UseLoginPassword=0, the stored password in another case"

start_saver 1 "$no_service"
refused "$login_password" "UseLoginPassword=1 and no service file, the login password"
grep -q 'the login password could not be checked: no PAM service file /etc/pam.d/zandorine' \
    "$xvfb_work/saver$run.log" || fail "no reason on stderr: $(cat "$xvfb_work/saver$run.log")"
echo "without a service file stderr says: $(grep -m1 'could not be checked' "$xvfb_work/saver$run.log")"
echo PASS
