# shellcheck shell=bash
# Shared by the real-window tests: an Xvfb of their own, a settings folder, a run of
# the program, screenshots and colour counts. Sourced, not run.
#
# Each test calls xvfb_start DISPLAY WxH first; xvfb_cleanup runs on exit and ends
# what was started (by process id).

source "$(dirname "${BASH_SOURCE[0]}")/../support/image_colours.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/program_wait.sh"

xvfb_work=$(mktemp -d)
xvfb_pid=
program_pid=
xvfb_display=

fail() {
    echo "FAIL: $*" >&2
    for log in "$xvfb_work"/*.log; do
        [[ -s $log ]] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

xvfb_cleanup() {
    if [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null
        # A program stuck where it cannot see the request must not outlive the test.
        for _ in $(seq 20); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$program_pid" 2>/dev/null
    fi
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$xvfb_work"
}
trap xvfb_cleanup EXIT

need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

# xvfb_start DISPLAY WIDTHxHEIGHT
# The server picks a free display itself (-displayfd) and says which: choosing one by
# looking for lock files and then starting on it lets two tests that run at the same time
# pick the same number, and one of them then talks to the other's server. DISPLAY is kept
# in the call only to say which display a test would have liked.
xvfb_start() {
    start_x_server xvfb_display xvfb_pid "$xvfb_work/xvfb" Xvfb -screen 0 "${2}x24" -nolisten tcp -noreset
}

# start_x_server DISPLAYVAR PIDVAR LOGBASE SERVER ARGS...: starts an X server on a display
# it chooses, waits until it answers, and sets DISPLAYVAR (":N") and PIDVAR.
start_x_server() {
    local -n display_out=$1 pid_out=$2
    local logbase=$3
    shift 3
    : >"$logbase.displayfd"
    "$@" -displayfd 5 5>"$logbase.displayfd" >"$logbase.log" 2>&1 &
    pid_out=$!
    local number=
    for _ in $(seq 100); do
        number=$(tr -dc 0-9 <"$logbase.displayfd")
        [[ -n $number ]] && break
        kill -0 "$pid_out" 2>/dev/null || fail "$1: $* did not start"
        sleep 0.1
    done
    [[ -n $number ]] || fail "$* gave no display number"
    display_out=:$number
    for _ in $(seq 100); do
        DISPLAY=$display_out xdpyinfo >/dev/null 2>&1 && return 0
        kill -0 "$pid_out" 2>/dev/null || fail "$* on $display_out ended"
        sleep 0.1
    done
    fail "$* on $display_out did not answer"
}

# x COMMAND...: runs a command against the test's X server.
x() { DISPLAY=$xvfb_display "$@"; }

# search_windows ARGS...: the ids of the windows that match, one a line, for xdotool
# search's --onlyvisible, --name REGEX and --pid PID, on the test's display (or $DISPLAY
# when given). Unlike xdotool it also looks inside the composite overlay window, where
# the saver puts its windows. Needs $build, the build folder.
search_windows() {
    DISPLAY=${search_display:-$xvfb_display} "${build:?}/tests/x_rival" search "$@" 2>/dev/null
}

# window_geometry ID: X=, Y=, WIDTH= and HEIGHT= lines for the window (its place on the
# screen), as xdotool getwindowgeometry --shell gives them.
window_geometry() { DISPLAY=$xvfb_display "${build:?}/tests/x_rival" geometry "$1"; }

# prompt_geometry: the same for the password prompt (the window titled "Zandorine").
prompt_geometry() {
    window_geometry "$(search_windows --onlyvisible --name '^Zandorine$' | head -n 1)"
}

# Fills the root window with one colour (#RRGGBB) and checks that it took.
set_desktop_colour() {
    local colour=$1
    if command -v xsetroot >/dev/null; then
        DISPLAY=$xvfb_display xsetroot -solid "$colour"
    else
        local size
        size=$(DISPLAY=$xvfb_display xdpyinfo | awk '/dimensions:/ { print $2; exit }')
        DISPLAY=$xvfb_display timeout 10 display -window root -size "$size" "xc:$colour" || true
    fi
    screenshot "$xvfb_work/desktop.png"
    local share
    share=$(colour_share "$xvfb_work/desktop.png" "$colour")
    (( share >= 99 )) || fail "could not paint the desktop $colour (only $share % of it)"
}

# screenshot FILE.png: the whole screen as the X server shows it.
screenshot() {
    DISPLAY=$xvfb_display xwd -root -silent >"$xvfb_work/shot.xwd" || fail "xwd failed"
    convert "xwd:$xvfb_work/shot.xwd" "png:$1" || fail "convert failed"
}

# start_program LOGNAME PROGRAM ARGS...: runs it on the test's display in the background.
start_program() {
    local log=$xvfb_work/$1.log
    shift
    DISPLAY=$xvfb_display "$@" >"$log" 2>&1 &
    program_pid=$!
}

# saver_process: the process that shows the saver of the program started last: the saver
# that a protected saver's guard runs, else the program itself.
saver_process() {
    local child
    child=$(pgrep -P "$program_pid" 2>/dev/null | head -n 1)
    echo "${child:-$program_pid}"
}

# end_program: ends the program started last and what it started, whatever it ignores (the
# guard of a protected saver ignores SIGTERM).
end_program() {
    local children
    children=$(pgrep -P "$program_pid" 2>/dev/null)
    # shellcheck disable=SC2086 # one pid per word
    kill -9 "$program_pid" $children 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
}

