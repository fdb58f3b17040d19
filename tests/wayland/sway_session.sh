# shellcheck shell=bash
# Shared by the Wayland tests: a headless sway of their own with two outputs, run as an
# unprivileged user, the programs under test started as that user, screenshots per output
# (grim), keys (wtype) and pointer motion (the test's own virtual-pointer client). Sourced,
# not run.
#
# sway refuses to run as root. Started by root (as CI does), the session runs as the user
# zandorine-wl, made here when it is missing; started by anyone else it runs as that user.
# Everything the session's user must read (the programs, their settings) is copied into
# the test's own folder, since the checkout may sit in a folder only its owner can enter.
#
# Each test calls sway_start first; sway_cleanup runs on exit and ends what was started
# (by process id) and removes the test's folder.

wl_user=zandorine-wl
wl_work=$(mktemp -d)
chmod 755 "$wl_work"
wl_sway_pid=
program_pid=
# The folder of the harness, and the image helpers it shares with the X tests.
wl_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$wl_here/../support/image_colours.sh"
source "$wl_here/../support/program_wait.sh"

fail() {
    echo "FAIL: $*" >&2
    for log in "$wl_work"/*.log; do
        [[ -s $log ]] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# skip REASON: ends the test as skipped (ctest counts exit code 77 as a skip).
skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# sway_stop: ends the program under test, the helpers and sway (by process id), so that a
# test can start another session.
sway_stop() {
    if [[ -n $program_pid ]] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null
        for _ in $(seq 20); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$program_pid" 2>/dev/null
    fi
    program_pid=
    local pid
    for pid in "${wl_clients[@]}"; do kill "$pid" 2>/dev/null; done
    wl_clients=()
    if [[ -n $wl_sway_pid ]]; then
        kill "$wl_sway_pid" 2>/dev/null
        for _ in $(seq 30); do kill -0 "$wl_sway_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$wl_sway_pid" 2>/dev/null
        wait "$wl_sway_pid" 2>/dev/null
    fi
    wl_sway_pid=
    [[ -n ${wl_runtime:-} ]] && rm -rf "$wl_runtime"
    unset WAYLAND_DISPLAY
}

sway_cleanup() {
    sway_stop
    rm -rf "$wl_work"
}
wl_clients=()
trap sway_cleanup EXIT

need_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

# The user the session runs as: as root, the test user (made when missing); otherwise the
# user who runs the test, who is unprivileged already.
wl_choose_user() {
    if (( EUID != 0 )); then
        wl_user=$(id -un)
        return
    fi
    if ! id -u "$wl_user" >/dev/null 2>&1; then
        # Two tests may make it at the same moment: the one that loses finds it made.
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$wl_user" >/dev/null 2>&1 || true
        id -u "$wl_user" >/dev/null 2>&1 ||
            skip "running as root, and the unprivileged user $wl_user for sway could not be made"
    fi
}

# exec_as_user [NAME=VALUE...] COMMAND...: becomes the command, run as the session's user
# with the session's environment (and the assignments given) and nothing else of the
# test's. Only for a background run, `exec_as_user ... &`: the subshell of the background
# job is replaced, so $! is the command's own process and its exit code is the command's.
exec_as_user() {
    local -a environment=(
        HOME="$wl_work/home" XDG_CONFIG_HOME="$wl_work/home/.config"
        XDG_RUNTIME_DIR="$wl_runtime" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8
    )
    [[ -n ${WAYLAND_DISPLAY:-} ]] && environment+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
    [[ -n ${wl_lsan_options:-} ]] && environment+=(LSAN_OPTIONS="$wl_lsan_options")
    [[ -n ${ASAN_OPTIONS:-} ]] && environment+=(ASAN_OPTIONS="$ASAN_OPTIONS")
    [[ -n ${UBSAN_OPTIONS:-} ]] && environment+=(UBSAN_OPTIONS="$UBSAN_OPTIONS")
    if (( EUID == 0 )); then
        exec setpriv --reuid="$wl_user" --regid="$wl_user" --clear-groups -- \
            env -i "${environment[@]}" "$@"
    fi
    exec env -i "${environment[@]}" "$@"
}

# user_dir PATH: makes a folder owned by the session's user, only it can use.
user_dir() {
    mkdir -p "$1"
    chmod 700 "$1"
    (( EUID == 0 )) && chown "$wl_user:" "$1"
    return 0
}

# install_program FILE: copies a program for the session's user to run, with the programs
# that zandrin starts from beside it; prints its new path.
install_program() {
    mkdir -p "$wl_work/bin"
    local program
    for program in "$1" "$(dirname "$1")"/zandrin-{saver,guard,wlguard}; do
        [[ $program == "$1" || ( $(basename "$1") == zandrin && -x $program ) ]] || continue
        cp "$program" "$wl_work/bin/" || fail "cannot copy $program"
        chmod 755 "$wl_work/bin/$(basename "$program")"
    done
    echo "$wl_work/bin/$(basename "$1")"
}

# The leak checker's suppressions, read by the programs under test, must be readable by the
# session's user too.
wl_copy_lsan_suppressions() {
    wl_lsan_options=${LSAN_OPTIONS:-}
    local file
    file=$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"$wl_lsan_options")
    [[ -n $file && -r $file ]] || return 0
    mkdir -p "$wl_work/etc"
    cp "$file" "$wl_work/etc/lsan.supp"
    chmod 644 "$wl_work/etc/lsan.supp"
    wl_lsan_options=${wl_lsan_options/suppressions=$file/suppressions=$wl_work/etc/lsan.supp}
}

# swaymsg_ MESSAGE...: a command to the test's sway over its IPC socket.
swaymsg_() { SWAYSOCK=$wl_swaysock swaymsg "$@"; }

# sway_start [SIZE1 [SIZE2 [SCALE2]]]: starts headless sway with two outputs, HEADLESS-1
# (default 1024x768) at 0,0 and HEADLESS-2 (default 800x600, scale 1) to its right, and
# exports WAYLAND_DISPLAY and XDG_RUNTIME_DIR for the tools of the test. Outputs are
# placed side by side in the compositor's logical space (an output at scale 2 takes half
# its pixel size there). SIZE2 "none" leaves sway with one output. With desktop_colour set (#RRGGBB) swaybg paints every output in
# it, and sway_start waits until it shows.
sway_start() {
    local size1=${1:-1024x768} size2=${2:-800x600} scale2=${3:-1}
    need_tools sway swaymsg setpriv
    wl_choose_user
    wl_copy_lsan_suppressions
    wl_runtime=$wl_work/runtime
    user_dir "$wl_runtime"
    user_dir "$wl_work/home"
    user_dir "$wl_work/home/.config"
    mkdir -p "$wl_work/sway"
    cat >"$wl_work/sway/config" <<CONFIG
xwayland disable
default_border none
focus_follows_mouse no
output HEADLESS-1 mode ${size1} position 0 0 scale 1
output HEADLESS-2 mode ${size2} position ${size1%x*} 0 scale ${scale2}
CONFIG
    [[ -n ${desktop_colour:-} ]] && echo "output * bg \"$desktop_colour\" solid_color" >>"$wl_work/sway/config"
    chmod -R a+rX "$wl_work/sway"
    unset WAYLAND_DISPLAY
    exec_as_user WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_HEADLESS_OUTPUTS=1 sway -c "$wl_work/sway/config" >"$wl_work/sway.log" 2>&1 &
    wl_sway_pid=$!
    local socket=
    for _ in $(seq 100); do
        wl_swaysock=$(compgen -G "$wl_runtime/sway-ipc.*.sock" | head -n 1)
        socket=$(cd "$wl_runtime" && compgen -G "wayland-[0-9]" | head -n 1)
        [[ -n $wl_swaysock && -n $socket ]] && swaymsg_ -t get_version >/dev/null 2>&1 && break
        kill -0 "$wl_sway_pid" 2>/dev/null || fail "sway did not start"
        sleep 0.1
    done
    [[ -n $socket ]] || fail "sway made no Wayland socket"
    export XDG_RUNTIME_DIR=$wl_runtime WAYLAND_DISPLAY=$socket
    local count=1
    if [[ $size2 != none ]]; then
        count=2
        swaymsg_ create_output >/dev/null || fail "sway made no second output"
    fi
    until_true 5 eval '[[ $(outputs | wc -l) == $count ]]' ||
        fail "sway has $(outputs | wc -l) outputs, not $count"
    # A seat without a keyboard or a pointer has none to give a client: a window started
    # now would get the first keys of a later wtype only once their device had appeared, or
    # miss them. A virtual keyboard and a virtual pointer that idle for the whole session
    # keep the seat's keyboard and pointer there.
    wtype -s 3600000 &
    wl_clients+=($!)
    "$wl_clients_dir/wl_virtual_pointer" wait 3600000 &
    wl_clients+=($!)
    until_true 5 eval 'swaymsg_ -t get_inputs | grep -q "\"type\": \"keyboard\""' ||
        fail "the seat got no keyboard"
    until_true 5 eval 'swaymsg_ -t get_inputs | grep -q "\"type\": \"pointer\""' ||
        fail "the seat got no pointer"
    [[ -z ${desktop_colour:-} ]] && return
    local name
    for name in $(outputs | cut -d' ' -f1); do
        until_true 10 desktop_shows "$name" || fail "swaybg did not paint $name $desktop_colour"
    done
}

# desktop_shows OUTPUT: whether the output shows the desktop colour all over.
desktop_shows() {
    screenshot "$1" "$wl_work/desktop.png"
    (( $(colour_share "$wl_work/desktop.png" "$desktop_colour") >= 99 ))
}

# write_settings FOLDER LINE...: a settings folder of the session's user holding CONTROL.INI
# with the lines given (CR LF, as the file is written on the system it comes from).
write_settings() {
    local folder=$1
    shift
    user_dir "$folder"
    printf '%s\r\n' "$@" >"$folder/CONTROL.INI"
    (( EUID == 0 )) && chown "$wl_user:" "$folder/CONTROL.INI"
    return 0
}

# outputs: one line per output, "NAME X Y WIDTH HEIGHT SCALE" (position and size in the
# compositor's logical space; the output's pixels are WIDTH*SCALE by HEIGHT*SCALE).
outputs() {
    swaymsg_ -t get_outputs -r | python3 -c '
import json, sys
for o in json.load(sys.stdin):
    if o.get("active"):
        r = o["rect"]
        print(o["name"], r["x"], r["y"], r["width"], r["height"], o.get("scale", 1))'
}

# screenshot OUTPUT FILE.png: what the output shows, in its own pixels.
screenshot() {
    grim -o "$1" "$2" 2>"$wl_work/grim.log" || fail "grim -o $1 failed: $(cat "$wl_work/grim.log")"
}

# keys TEXT / key KEYNAME...: typed through the compositor's virtual keyboard.
type_text() { wtype -d 20 "$1" || fail "wtype could not type"; }
press_key() {
    local name
    for name in "$@"; do wtype -k "$name" || fail "wtype could not press $name"; done
}

# start_program LOGNAME PROGRAM ARGS...: runs it as the session's user, in the background,
# on the test's compositor; program_pid is its process.
start_program() {
    local log=$wl_work/$1.log
    shift
    exec_as_user "$@" >"$log" 2>&1 &
    program_pid=$!
}

# start_client LOGNAME PROGRAM ARGS...: like start_program, for a helper that the test
# does not wait for; it is ended with the session.
start_client() {
    local log=$wl_work/$1.log
    shift
    exec_as_user "$@" >"$log" 2>&1 &
    wl_clients+=($!)
}

# pointer STEP...: the test's virtual pointer (see virtual_pointer.c for the steps).
pointer() { "$wl_clients_dir/wl_virtual_pointer" "$@" || fail "the virtual pointer failed: $*"; }
