# shellcheck shell=bash
# Shared by the tests of the login password: a user made for the run with a known login
# password, and programs run as that user with a PAM configuration of the test's own in
# place of /etc/pam.d (a copy of it, seen only inside a mount namespace of the program's),
# so that the machine's configuration is never touched. Sourced after xvfb_common.sh.
#
# Making a user and a mount namespace needs root (CI runs as root); without it the test
# says why and ends with the code that ctest counts as skipped.

pam_skip_code=77
pam_user=
pam_user_password=

# pam_need_root: skips the test unless it runs as root with the tools it needs.
pam_need_root() {
    if [[ $(id -u) != 0 ]]; then
        echo "SKIP: the login-password checks need root, to make a test user with a known password"
        exit "$pam_skip_code"
    fi
    need_tools useradd userdel chpasswd unshare setpriv mount
}

pam_cleanup() {
    if [[ -n $pam_user ]] && id "$pam_user" >/dev/null 2>&1; then
        # What the test started as the user and is still there (a saver whose guard was
        # killed): a user with a running process cannot be removed.
        local pids
        pids=$(pgrep -U "$pam_user")
        # shellcheck disable=SC2086 # one pid per word
        [[ -n $pids ]] && kill -9 $pids 2>/dev/null && sleep 0.2
        userdel "$pam_user" 2>/dev/null || echo "could not remove the test user $pam_user" >&2
    fi
}
# The program goes first: a user whose process still runs cannot be removed.
trap 'xvfb_cleanup; pam_cleanup' EXIT

# make_pam_user PASSWORD: makes the user zandorine-pamtest-PID (a name no real user has,
# and one per run, so that runs side by side do not share it) with that login password,
# and the folders it runs in: $pam_home, readable by all, holding the program's copy.
# Users that runs which died left behind are removed first.
make_pam_user() {
    local stale
    for stale in $(getent passwd | cut -d: -f1 | grep '^zandorine-pamtest-[0-9]*$'); do
        kill -0 "${stale##*-}" 2>/dev/null || userdel "$stale" 2>/dev/null
    done
    pam_user=zandorine-pamtest-$$
    pam_user_password=$1
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
        "$pam_user" || fail "useradd $pam_user failed"
    printf '%s:%s\n' "$pam_user" "$pam_user_password" | chpasswd || fail "chpasswd failed"
    chmod 711 "$xvfb_work"
    pam_home=$xvfb_work/home
    mkdir -m 755 "$pam_home"
}

# pam_user_folder NAME: a folder of the test user's, mode 700, under $pam_home.
pam_user_folder() {
    mkdir -m 700 "$pam_home/$1" && chown "$pam_user:" "$pam_home/$1" || fail "no folder $1"
    echo "$pam_home/$1"
}

# pam_config NAME [SERVICE_FILE]: a PAM configuration folder that is a copy of the machine's
# /etc/pam.d with the zandorine service replaced by SERVICE_FILE (left out without one).
pam_config() {
    local dir=$xvfb_work/$1
    mkdir -m 755 "$dir" && cp -a /etc/pam.d/. "$dir/" || fail "could not copy /etc/pam.d"
    rm -f "$dir/zandorine"
    if [[ -n ${2:-} ]]; then cp "$2" "$dir/zandorine" && chmod 644 "$dir/zandorine"; fi
    echo "$dir"
}

# as_pam_user CONFIG PROGRAM ARGS...: runs the program as the test user (same process, so
# that the test can wait for it) with CONFIG in place of /etc/pam.d.
as_pam_user() {
    local config=$1
    shift
    exec unshare --mount --propagation private -- bash -c \
        'mount --bind "$1" /etc/pam.d || exit 125; shift; exec setpriv --reuid="$0" --regid="$0" --clear-groups -- "$@"' \
        "$pam_user" "$config" "$@"
}
