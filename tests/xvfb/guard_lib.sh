# shellcheck shell=bash
# Shared by the guard's real-window tests: a protected saver on a display of two X screens,
# its guard and the saver the guard runs, and an attacker's look at the screen. Sourced
# after xvfb_common.sh.

desktop=3A6EA5
probe=$build/tests/lock_probe
[[ -x $probe ]] || fail "no probe client at $probe"

# guard_xvfb: an X server with two screens, the desktop painted on both.
guard_xvfb() {
    start_x_server xvfb_display xvfb_pid "$xvfb_work/xvfb" Xvfb -screen 0 640x480x24 \
        -screen 1 320x240x24 -nolisten tcp -noreset
    for screen in 0 1; do
        DISPLAY=$xvfb_display.$screen xsetroot -solid "#$desktop"
    done
    mkdir -m 700 "$xvfb_work/runtime" "$xvfb_work/windir"
    export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy
    export ZANDORINE_WINDIR=$xvfb_work/windir
    # "PassWORD", stored scrambled.
    write_settings 'PWProtected=1' 'A46XgiM6'
}

# write_settings PWPROTECTED_LINE PASSWORD
write_settings() {
    printf '[ScreenSaver.Zandorine]\r\nLine1=5\r\nLine2=5\r\nLine3=5\r\nSound=0\r\nClearScreen=1\r\n%s\r\n[ScreenSaver]\r\nPassword=%s\r\n' \
        "$1" "$2" >"$ZANDORINE_WINDIR/control.ini"
}

# The saver's screen is locked; everywhere: every X screen is (the guard covers them all;
# the saver, once up, holds its own screen).
locked() { x "$probe" check "$desktop" >/dev/null; }
locked_everywhere() { LOCK_PROBE_ALL_SCREENS=1 x "$probe" check "$desktop" >/dev/null; }

# The saver the guard runs now (its only child), or nothing.
saver_pid() { pgrep -P "$program_pid" | head -n 1; }

# The saver's window is up and holds the grabs: the guard has handed the screen over and
# keeps no window of its own.
saver_up() {
    local pid
    pid=$(saver_pid)
    # The saver's window may stand in the composite overlay, where xdotool does not look.
    [[ -n $pid && $(x "$build/tests/x_rival" find "$pid" 2>/dev/null) =~ ^[1-9][0-9]*$ ]] &&
        [[ $(guard_windows) == 0 ]] && locked
}

# The number of windows of the guard's own that are mapped (its covers; they carry no
# process id, so they are told by what they are: an override-redirect child of the root
# over the whole screen, where the saver's windows stand in the composite overlay).
guard_windows() {
    x "$build/tests/x_rival" guard-covers 2>/dev/null
}

# start_lock LOGNAME: `zandrin /s` with protection on, until the saver holds the screen.
start_lock() {
    x xdotool mousemove 300 200
    start_program "$1" "$zandrin" /s
    until_true 20 saver_up || fail "$1: the saver did not come up ($(x "$probe" check "$desktop"))"
}

# unlock: the prompt, the right password; the guard ends with 0 and leaves nothing.
unlock() {
    local saver
    saver=$(saver_pid)
    until_true 5 prompt_up || fail "no password prompt after a key"
    x xdotool type --delay 20 PassWORD
    x xdotool key Return
    wait_exit 10
    [[ $exit_code == 0 ]] || fail "after the right password the exit was '$exit_code', not 0"
    ! kill -0 "$saver" 2>/dev/null || fail "the saver $saver outlived its guard"
    local shares
    shares=$(x "$probe" shares "$desktop" | tr '\n' ' ')
    [[ $shares == "100 100 " ]] || fail "after the unlock the desktop shows on only $shares % of the screens"
}

prompt_shown() {
    [[ $(search_windows --onlyvisible --name '^Zandorine$' | wc -l) -ge 1 ]]
}

# prompt_up: the password prompt shows, or a key brings it.
prompt_up() {
    prompt_shown && return 0
    x xdotool key space
    sleep 0.3
    prompt_shown
}

# attack_signal NAME SIGNAL PID: sends the signal with the probe watching; no look after the
# first 200 ms may find the screen open.
attack_signal() {
    local name=$1 signal=$2 pid=$3 answer
    answer=$(x "$probe" signal "$pid" "$signal" "$desktop" 1200) ||
        fail "$name: the screen opened: $answer"
    echo "$name: $answer"
}
