# shellcheck shell=bash
# Waiting in the shell tests, shared by the X and the Wayland harnesses: for the program
# that the test started last ($program_pid) and for a condition.

# running: whether the program started last still runs.
running() { kill -0 "$program_pid" 2>/dev/null; }

# wait_exit SECONDS: waits for the program to end and sets exit_code to its exit code, or
# to "timeout". (Not for $(...): a subshell cannot wait for the program.)
wait_exit() {
    local tenths=$(( $1 * 10 ))
    # shellcheck disable=SC2034 # read by the tests that source this file
    exit_code=timeout
    for _ in $(seq "$tenths"); do
        if ! running; then
            exit_code=0
            wait "$program_pid" || exit_code=$?
            program_pid=
            return
        fi
        sleep 0.1
    done
}

# until_true SECONDS COMMAND...: runs the command every tenth of a second until it
# succeeds, for at most that many seconds of the clock (a command that takes screenshots
# may itself take a while on a loaded machine).
until_true() {
    local deadline=$(( $(date +%s%N) + $1 * 1000000000 ))
    shift
    while :; do
        "$@" && return 0
        (( $(date +%s%N) < deadline )) || return 1
        sleep 0.1
    done
}
