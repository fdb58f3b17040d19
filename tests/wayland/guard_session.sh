# shellcheck shell=bash
# Shared by the tests of the Wayland guard: a headless sway with two outputs and a desktop
# colour, a native window that has the keyboard focus, and a protected saver started on
# it (the guard, zandrin-wlguard, and the saver it runs as its child). Sourced after
# sway_session.sh, with zandrin and wl_clients_dir set.

desktop_colour='#3A6EA5'
victim_colour='#00A050'

# guard_session_start: the session, the window with the focus, and the lock; on return the
# saver shows on both outputs.
guard_session_start() {
    need_tools grim wtype convert python3 pgrep
    [[ -x $zandrin ]] || fail "no program at $zandrin"
    shots=$build/wayland-shots
    mkdir -p "$shots"
    zandrin=$(install_program "$zandrin")
    victim=$(install_program "$wl_clients_dir/wl_key_victim")

    sway_start 1024x768 800x600
    events=$wl_work/home/victim.events
    start_client victim "$victim" "$events" "${victim_colour#\#}"
    until_true 10 grep -qx enter "$events" 2>/dev/null || fail "the window did not get the keyboard focus"
    type_text q
    until_true 5 grep -qx 'key q up' "$events" || fail "the window got no key before the lock"

    # "A46XgiM6" is the stored form of the password "password".
    write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' 'Colour1=255 0 0' \
        'Colour2=0 255 0' 'Colour3=255 255 0' ClearScreen=1 PWProtected=1 '[ScreenSaver]' \
        Password=A46XgiM6
    start_program saver ZANDORINE_WINDIR="$wl_work/home/windir" "$zandrin" /s
    guard_pid=$program_pid
    until_true 10 saver_drawing || fail "the saver did not come up on both outputs"
    locked_from=$(wc -l <"$events")
}

# saver_pid: the saver the guard runs now (its only child), or nothing.
saver_pid() { pgrep -P "$guard_pid" | head -n 1; }

# shoot NAME [SCALE]: screenshots of both outputs (scaled down by SCALE, for a quicker
# look), as $wl_work/NAME_OUTPUT.png, and the count of pixels of each colour in them, as
# NAME_OUTPUT.colours (read by the counts below).
shoot() {
    local name
    for name in HEADLESS-1 HEADLESS-2; do
        grim -s "${2:-1}" -o "$name" "$wl_work/$1_$name.png" 2>"$wl_work/grim.log" ||
            fail "grim -o $name failed: $(cat "$wl_work/grim.log")"
        histogram "$wl_work/$1_$name.png" >"$wl_work/$1_$name.colours"
    done
}

# counted SHOT #RRGGBB...: pixels of any of those colours in the shots SHOT (both outputs,
# or the one named "SHOT_OUTPUT").
counted() {
    local shot=$1 wanted= colour
    shift
    for colour in "$@"; do wanted+=" ${colour#\#}"; done
    local files=("$wl_work/${shot}"_HEADLESS-*.colours)
    [[ $shot == *_HEADLESS-* ]] && files=("$wl_work/$shot.colours")
    cat "${files[@]}" | awk -v want="${wanted^^}" 'BEGIN { split(want, list, " "); for (i in list) w[list[i]] = 1 }
        ($2 in w) { n += $1 } END { print n + 0 }'
}

# open_pixels NAME: pixels of the desktop or of the window in the shots NAME.
open_pixels() { counted "$1" "$desktop_colour" "$victim_colour"; }

# lock_share FILE: the percentage (rounded down) of pixels that are neither the desktop's
# nor the window's.
lock_share() {
    histogram "$1" | awk -v a="${desktop_colour#\#}" -v b="${victim_colour#\#}" \
        '{ total += $1; if ($2 != a && $2 != b) n += $1 } END { print (total ? int(100 * n / total) : 100) }'
}

# saver_drawing [SCALE]: both outputs covered (nothing of the desktop or the window) and a
# saver drawing on them (pixels that are not black), so its surfaces are the ones that show.
saver_drawing() {
    shoot now "${1:-1}"
    (( $(open_pixels now) == 0 )) || return 1
    local name
    for name in HEADLESS-1 HEADLESS-2; do
        awk '$2 != "000000" { n += $1 } END { exit !(n > 0) }' "$wl_work/now_$name.colours" || return 1
    done
}

# keep_shots FROM TO: the shots FROM kept for a look as guard_TO_OUTPUT.png.
keep_shots() {
    local name
    for name in HEADLESS-1 HEADLESS-2; do cp "$wl_work/$1_$name.png" "$shots/guard_$2_$name.png"; done
}

# leaked_keys: what of the keyboard and pointer reached the window since the lock began.
leaked_keys() {
    tail -n +"$(( locked_from + 1 ))" "$events" | grep -E '^(key|button) ' | tr '\n' ,
}

# dialog_pixels NAME: pixels of the dialogs' navy caption bars in the shots NAME.
dialog_pixels() { counted "$1" '#000080'; }
prompt_shows() { shoot now; (( $(dialog_pixels now) > 2000 )); }

# unlock_and_check: a key brings the prompt, the right password ends the guard with 0,
# and neither a process nor a surface of the lock is left; then keys reach the window.
unlock_and_check() {
    press_key space
    until_true 10 prompt_shows || fail "no password prompt after a key"
    keep_shots now prompt
    type_text PassWORD
    press_key Return
    local saver
    saver=$(saver_pid)
    wait_exit 10
    [[ $exit_code == 0 ]] || fail "after the right password the exit was '$exit_code', not 0"
    [[ -z $saver ]] || ! kill -0 "$saver" 2>/dev/null || fail "the saver $saver outlived the lock"
    shoot after
    local name
    for name in HEADLESS-1 HEADLESS-2; do
        (( $(lock_share "$wl_work/after_$name.png") == 0 )) ||
            fail "after the unlock $name still shows something of the lock"
    done
    # The release of the Return that ended the lock may come after the lock is gone, and so
    # to the window; that is not a key typed while locked.
    local leaked
    leaked=$(leaked_keys | sed 's/key Return up,$//')
    [[ -z $leaked ]] || fail "while locked the window got: $leaked"
    type_text z
    until_true 5 grep -qx 'key z up' "$events" || fail "the window got no key after the lock ended"
}

# dismiss_prompt: a key that reached a new saver brought up its prompt (seen in the last
# shots of saver_drawing): cancelled, so that the saver runs on as before.
dismiss_prompt() {
    (( $(dialog_pixels now) > 0 )) || return 0
    press_key Escape
    until_true 10 eval 'shoot now; (( $(dialog_pixels now) == 0 ))' || fail "the prompt stayed after Escape"
}
