# shellcheck shell=bash
# Shared by the guard's benchmarks: an Xvfb of their own and a settings folder for a
# protected saver (the stored password is "password"), and the clean-up of both and of
# the locks the benchmark started (their pids in $lock_pids). Sourced, not run.
#
#   locked_xvfb_start NAME ZANDRIN SIZE   NAME prefixes the messages; SIZE is WxH
# Sets $work, the benchmark's temporary folder, and exports DISPLAY and the settings.

locked_xvfb_start() {
    local name=$1 program=$2 size=$3
    for tool in Xvfb xdpyinfo cc; do
        command -v "$tool" >/dev/null || { echo "$name: $tool is not installed" >&2; exit 2; }
    done
    [[ -x $program ]] || { echo "$name: no program at $program (build it first)" >&2; exit 2; }

    work=$(mktemp -d)
    xvfb_pid=
    lock_pids=
    trap locked_xvfb_cleanup EXIT

    : >"$work/displayfd"
    Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset 5>"$work/displayfd" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/displayfd ]] && break
        sleep 0.1
    done
    DISPLAY=:$(tr -dc 0-9 <"$work/displayfd")
    export DISPLAY
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    mkdir -m 700 "$work/runtime" "$work/windir"
    export XDG_RUNTIME_DIR=$work/runtime ZANDORINE_WINDIR=$work/windir SDL_AUDIODRIVER=dummy
    printf '[ScreenSaver.Zandorine]\r\nClearScreen=1\r\nPWProtected=1\r\nSound=0\r\n[ScreenSaver]\r\nPassword=A46XgiM6\r\n' \
        >"$work/windir/control.ini"
}

locked_xvfb_cleanup() {
    # shellcheck disable=SC2086 # one pid per word
    [[ -n $lock_pids ]] && kill -9 $lock_pids 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
