# shellcheck shell=bash
# Shared by the real-window tests of the password prompt: finding the prompt and its
# notice on the screen, and waiting for them. Sourced after xvfb_common.sh.

# The windows captioned as the prompt and the notice are ("Zandorine"), on the screen.
dialogs() { search_windows --onlyvisible --name '^Zandorine$' | wc -l; }
dialogs_are() { [[ $(dialogs) == "$1" ]]; }
saver_shown() { search_windows --onlyvisible --pid "$(saver_process)" >/dev/null; }

# key_brings_prompt: presses a key; true when the prompt is up after it.
key_brings_prompt() { x xdotool key space; sleep 0.3; dialogs_are 1; }

# wake_to_prompt: presses a key until the prompt is up (the saver takes input once its
# window is up and has the grabs).
wake_to_prompt() {
    until_true 15 saver_shown || fail "the saver window did not appear"
    until_true 15 key_brings_prompt || fail "no prompt after a key"
}

# The time in milliseconds.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
