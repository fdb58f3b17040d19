#!/usr/bin/env bash
# A protected saver fails closed. Its guard holds the screen while the saver starts, and
# when the saver ends without the right password (killed by any signal, ended by its X
# connection's loss, told to end) the guard covers every X screen and holds both grabs
# again at once, then starts the saver anew: from 200 ms after each attack on, no pixel of
# the desktop shows on either screen and another client cannot grab the keyboard. An unlock
# report that another process writes into the saver's link to the guard is not believed.
# No signal but SIGKILL and SIGSTOP ends or stops the guard; settings written into the file while
# locked do not unlock; a second saver is refused; the right password ends everything
# with 0 and leaves no process or window behind.
#
#   guard_attack_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: guard_attack_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: guard_attack_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdpyinfo xdotool xwd convert xsetroot xwininfo pgrep
source "$(dirname "$0")/guard_lib.sh"
shots=$build/xvfb-shots
mkdir -p "$shots"
guard_xvfb

start_lock crashes
guard=$program_pid
echo "the guard $guard handed the screen to the saver $(saver_pid)"

# --- Right after a kill -9: the guard's black cover, over both screens.
saver=$(saver_pid)
kill -9 "$saver"
sleep 0.2
answer=$(LOCK_PROBE_ALL_SCREENS=1 x "$probe" check "$desktop")
screenshot "$shots/guard_after_kill.png"
(( $(colour_count "$shots/guard_after_kill.png" "#$desktop") == 0 )) ||
    fail "the desktop showed right after the kill"
echo "right after kill -9: $(colour_share "$shots/guard_after_kill.png" '#000000') % black; every screen: $answer"
until_true 20 saver_up || fail "no saver came back after the first kill -9"

# --- Crashes and signals of the saver, with the probe looking the whole time.
for signal in KILL SEGV ABRT HUP TERM INT; do
    saver=$(saver_pid)
    attack_signal "kill -$signal of the saver" "$(kill -l "$signal")" "$saver"
    until_true 20 saver_up || fail "no saver came back after kill -$signal"
    [[ $(saver_pid) != "$saver" ]] || fail "kill -$signal: the same saver runs on"
done

# --- Another process that takes the saver's end of its link to the guard (root can at any
# time; a process of the same user in the moment after a saver's start) cannot speak for it:
# its unlock report ends nothing.
saver=$(saver_pid)
said=$("$build/tests/link_forger" "$saver")
if [[ $said == sent ]]; then
    attack_signal "kill -9 after a forged unlock report" 9 "$saver"
    running || fail "a forged unlock report and a kill ended the lock"
    until_true 20 saver_up || fail "no saver came back after a forged unlock report"
else
    echo "the saver's link cannot be taken here ($said): no forged unlock report tried"
fi

# --- The saver loses its X connection (ends with 1).
saver=$(saver_pid)
window=$(x "$build/tests/x_rival" find "$saver")
[[ $window =~ ^[1-9][0-9]*$ ]] || fail "no saver window to kill the connection of"
x xdotool windowkill "$window"
sleep 0.2
locked || fail "the screen opened after the saver's connection was killed"
until_true 20 saver_up || fail "no saver came back after its connection was killed"
echo "the saver's X connection killed: covered, and a new saver came up"

# --- The guard ignores every signal another program can send it but SIGKILL and SIGSTOP.
saver=$(saver_pid)
for signal in TERM INT HUP QUIT USR1 USR2 ALRM ABRT SEGV TSTP TTIN VTALRM PROF PWR RTMIN+3 RTMAX; do
    kill -s "$signal" "$guard"
    sleep 0.1
    kill -0 "$guard" 2>/dev/null || fail "SIG$signal ended the guard"
    [[ $(ps -o stat= -p "$guard") != T* ]] || fail "SIG$signal stopped the guard"
    locked || fail "the screen opened after SIG$signal to the guard"
done
[[ $(saver_pid) == "$saver" ]] || fail "signals to the guard ended the saver"
# The saver it starts has none of them ignored.
ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$saver/status")
[[ $ignored == 0000000000000000 ]] || fail "the saver started with signals ignored: $ignored"
echo "16 signals to the guard, TERM to RTMAX: it runs on, the screen stays locked, its saver ignores none"

# --- A second saver is refused while the lock runs.
DISPLAY=$xvfb_display timeout 10 "$zandrin" /s >"$xvfb_work/second.log" 2>&1
rc=$?
[[ $rc == 0 ]] || fail "a second saver ended with $rc"
grep -q "another instance" "$xvfb_work/second.log" || fail "a second saver did not say why it stopped"
locked || fail "the second saver's refusal opened the screen"
echo "a second saver is refused: $(cat "$xvfb_work/second.log")"

# --- Protection off and no password in the file do not unlock: the lock decided at start.
write_settings 'PWProtected=0' ''
until_true 5 prompt_up || fail "with PWProtected=0 written into the file a key gave no prompt"
locked || fail "the screen opened after PWProtected=0 was written"
x xdotool key Escape
sleep 0.3
saver=$(saver_pid)
attack_signal "kill -9 after the file changed" 9 "$saver"
until_true 20 saver_up || fail "no saver came back after the file changed"
until_true 5 prompt_up || fail "no prompt after the restart"
x xdotool key Return # an empty password: refused, as the one stored at the start is not empty
dialogs() { search_windows --onlyvisible --name '^Zandorine$' | wc -l; }
two_dialogs() { [[ $(dialogs) == 2 ]]; }
until_true 5 two_dialogs ||
    fail "an empty password brought no wrong-password notice ($(dialogs) dialogs)"
screenshot "$shots/guard_empty_password_refused.png"
locked || fail "an empty password unlocked after Password= was emptied in the file"
x xdotool key Return # the notice
sleep 0.5
[[ -n $(saver_pid) ]] || fail "the saver ended after an empty password"
echo "PWProtected=0 and an empty Password= written while locked: still locked, an empty password refused"

# --- The prompt of the saver the guard started anew; the right password ends it all.
until_true 5 prompt_up || fail "no prompt after the notice"
sleep 0.3
screenshot "$shots/guard_prompt_after_restart.png"
(( $(colour_count "$shots/guard_prompt_after_restart.png" '#FFFF00') > 50 )) ||
    fail "no prompt with its exclamation icon on the screen after the restart"
unlock
echo "the right password: exit 0, no process or window left"

# --- A saver that keeps crashing at start: the screen stays black and grabbed.
write_settings 'PWProtected=1' 'A46XgiM6'
x xdotool mousemove 300 200
start_program broken env SDL_VIDEODRIVER=nonesuch "$zandrin" /s
sleep 1.5
locked_everywhere || fail "a saver that cannot start left a screen open: $(LOCK_PROBE_ALL_SCREENS=1 x "$probe" check "$desktop")"
running || fail "the guard ended with its broken saver"
kill -9 "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=
echo "a saver that cannot start: the guard kept the screen black and grabbed"

# --- The setup dialog left open does not keep a protected saver from locking.
write_settings 'PWProtected=1' 'A46XgiM6'
start_program setup "$zandrin" /c
setup_pid=$program_pid
until_true 10 bash -c "DISPLAY=$xvfb_display xdotool search --onlyvisible --pid $setup_pid >/dev/null 2>&1" ||
    fail "the setup dialog did not show"
start_lock withsetup
echo "with the setup dialog open the protected saver locked"
kill "$setup_pid"
wait "$setup_pid" 2>/dev/null
unlock

# --- A Wayland session seen through XWayland: refused, and nothing on the screen.
for variable in WAYLAND_DISPLAY=wayland-7 XDG_SESSION_TYPE=wayland; do
    DISPLAY=$xvfb_display timeout 10 env "$variable" "$zandrin" /s >"$xvfb_work/wayland.out" 2>"$xvfb_work/wayland.err"
    rc=$?
    [[ $rc != 0 && $rc != 124 ]] || fail "$variable: the protected saver ended with '$rc'"
    [[ $(wc -l <"$xvfb_work/wayland.err") == 1 && ! -s $xvfb_work/wayland.out ]] ||
        fail "$variable: not one line on stderr: $(cat "$xvfb_work/wayland.err" "$xvfb_work/wayland.out")"
    [[ $(x "$probe" shares "$desktop" | tr '\n' ' ') == "100 100 " ]] || fail "$variable: something showed"
    echo "$variable: exit $rc, $(cat "$xvfb_work/wayland.err")"
done

# --- Without protection no guard: SIGTERM ends the saver, never with 0.
write_settings 'PWProtected=0' ''
start_program plain "$zandrin" /s
plain_up() { [[ $(x "$build/tests/x_rival" find "$program_pid") =~ ^[1-9][0-9]*$ ]]; }
until_true 10 plain_up || fail "the unprotected saver did not come up"
[[ -z $(pgrep -P "$program_pid") ]] || fail "an unprotected saver runs under a guard"
kill -TERM "$program_pid"
wait_exit 5
[[ $exit_code != 0 && $exit_code != timeout ]] || fail "SIGTERM ended the unprotected saver with '$exit_code'"
echo "an unprotected saver has no guard, and SIGTERM ends it with $exit_code"
echo PASS
