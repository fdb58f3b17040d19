#!/usr/bin/env bash
# The program as a command-line tool, with no X server: `--help` and `--version` answer on
# stdout with 0 and open nothing (and only those two exact words do), and a display that
# cannot be opened is named with the reason on stderr, ends the saver with 0 (the setup
# dialog with 1, as after Cancel) and leaves no lock file behind.
#
#   command_line_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: command_line_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
[[ -x $zandrin ]] || fail "no program at $zandrin"

# Every folder a lock file could go to is the test's own and starts empty.
runtime=$xvfb_work/runtime temporary=$xvfb_work/tmp windir=$xvfb_work/windir
mkdir -m 700 "$runtime" "$temporary" "$windir"
run() {
    env -u ZANDORINE_LOCK_DIR -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" \
        TMPDIR="$temporary" ZANDORINE_WINDIR="$windir" SDL_AUDIODRIVER=dummy \
        timeout 20 "$zandrin" "$@"
}

# --- --help and --version, with no display at all.
help=$(DISPLAY= run --help 2>"$xvfb_work/help.log")
rc=$?
(( rc == 0 )) || fail "--help ended with $rc"
[[ ! -s $xvfb_work/help.log ]] || fail "--help wrote to stderr: $(cat "$xvfb_work/help.log")"
for part in 'usage: zandrin /s | /c' '/s, -s, s' '/c, -c, c' ZANDORINE_WINDIR ZANDORINE_SCALE \
    "(here: $windir)" 'libexec/xscreensaver/zandorine'; do
    grep -qF -- "$part" <<<"$help" || fail "--help does not say '$part':
$help"
done
echo "--help: exit 0, $(wc -l <<<"$help") lines naming the modes, the variables and $windir"
version=$(DISPLAY= run --version)
rc=$?
(( rc == 0 )) && [[ $version =~ ^zandrin\ \(Zandorine\)\ [0-9]+\.[0-9]+\.[0-9]+$ ]] ||
    fail "--version ended with $rc and said '$version'"
echo "--version: exit 0, '$version'"

# --- A display that is not there. The first free number from 77 on (a test server of
# another test could hold 77 itself).
number=77
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
# The saver ends with 0 as after any run, the setup dialog with 1 as after Cancel.
for run_case in '/s 0' '/c 1' '--help-me 1'; do
    read -r mode want <<<"$run_case"
    DISPLAY=:$number run "$mode" >"$xvfb_work/out.log" 2>"$xvfb_work/err.log"
    rc=$?
    message=$(cat "$xvfb_work/err.log")
    echo "DISPLAY=:$number zandrin $mode: exit $rc, '$message'"
    (( rc == want )) || fail "zandrin $mode without a display ended with $rc, not $want"
    grep -qF "cannot open the display \":$number\": no X server runs on it" <<<"$message" ||
        fail "zandrin $mode does not name the display and why: $message"
done
DISPLAY=nonsense run /s 2>"$xvfb_work/err.log"
rc=$?
message=$(cat "$xvfb_work/err.log")
echo "DISPLAY=nonsense zandrin /s: exit $rc, '$message'"
(( rc == 0 )) && grep -qF 'cannot open the display "nonsense": it is not a display name' <<<"$message" ||
    fail "a display name that is none is not reported as such: $message"
left=$(find "$runtime" "$temporary" -mindepth 1 | sed "s|^$xvfb_work/||")
[[ -z $left ]] || fail "runs without a display left these behind: $left"
echo "no lock file left in XDG_RUNTIME_DIR or TMPDIR"
echo PASS
