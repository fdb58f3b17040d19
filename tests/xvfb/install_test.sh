#!/usr/bin/env bash
# The install: `cmake --install` into a staging folder (DESTDIR) puts exactly the program,
# the hack, the help file, both manual pages (compressed), the menu entry with its icon in
# the icon theme at every size, the hack's XScreenSaver description, the copyright and
# the changelog in place; both manual pages render; the Debian package that CPack makes
# passes lintian without an error or a warning; and the installed `zandrin /c` opens its
# help from the installed help file with no environment variable to point it there; its
# window shows the desktop its title and the program's icon. The PAM service file goes to
# /etc/pam.d under the prefix /usr and to PREFIX/etc/pam.d elsewhere, with a word on where
# it belongs; as root, pamtester authenticates a user made for the run with the installed
# file and its login password, and refuses a wrong one.
#
#   install_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
build=${2:?usage: install_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
source "$(dirname "$0")/pam_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert identify man cmake cpack xprop lintian dpkg-deb

stage=$xvfb_work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr/local >"$xvfb_work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$xvfb_work/install.log")"
icon_sizes="16 22 24 32 48 64 128 256"
expected=$( (
    echo "usr/local/bin/zandrin
usr/local/etc/pam.d/zandorine
usr/local/libexec/xscreensaver/zandorine
usr/local/libexec/zandorine/zandrin-guard
usr/local/libexec/zandorine/zandrin-saver
usr/local/libexec/zandorine/zandrin-wlguard
usr/local/share/applications/zandorine-setup.desktop
usr/local/share/doc/zandorine/changelog.gz
usr/local/share/doc/zandorine/copyright
usr/local/share/lintian/overrides/zandorine
usr/local/share/man/man1/zandrin.1.gz
usr/local/share/man/man6/zandorine.6.gz
usr/local/share/xscreensaver/config/zandorine.xml
usr/local/share/zandorine/ZANDRIN.HLP"
    for size in $icon_sizes; do echo "usr/local/share/icons/hicolor/${size}x${size}/apps/zandorine.png"; done
) | sort)
installed=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
[[ $installed == "$expected" ]] || fail "the install holds
$installed
instead of
$expected"
echo "the install holds the $(wc -l <<<"$installed") files it should"
grep -q 'The PAM service file belongs in /etc/pam.d/zandorine' "$xvfb_work/install.log" ||
    fail "the install under /usr/local does not say where the PAM service file belongs"
usr_stage=$xvfb_work/usr-stage
DESTDIR=$usr_stage cmake --install "$build" --prefix /usr >"$xvfb_work/install-usr.log" 2>&1 ||
    fail "cmake --install --prefix /usr failed: $(cat "$xvfb_work/install-usr.log")"
cmp -s "$usr_stage/etc/pam.d/zandorine" "$stage/usr/local/etc/pam.d/zandorine" ||
    fail "the install under /usr has no etc/pam.d/zandorine"
echo "the PAM service file: /etc/pam.d/zandorine under /usr, PREFIX/etc/pam.d with a note elsewhere"

# pamtester, as the user made for the run, with the installed file as /etc/pam.d/zandorine.
if [[ $(id -u) == 0 ]]; then
    need_tools pamtester useradd chpasswd unshare setpriv
    make_pam_user 'Harbour-Lights-9'
    pam_dir=$(pam_config pam.d "$stage/usr/local/etc/pam.d/zandorine")
    pamtest() {
        printf '%s\n' "$1" | as_pam_user "$pam_dir" pamtester zandorine "$pam_user" authenticate \
            >"$xvfb_work/pamtester.log" 2>&1
    }
    (pamtest 'Harbour-Lights-9') ||
        fail "pamtester did not authenticate with the login password: $(cat "$xvfb_work/pamtester.log")"
    (pamtest 'harbour-lights-9') && fail "pamtester authenticated with a wrong password"
    echo "pamtester: the installed service authenticates $pam_user with the login password, not another"
else
    echo "not root: the pamtester check of the PAM service file is left out"
fi

for page in man1/zandrin.1.gz man6/zandorine.6.gz; do
    text=$(MANWIDTH=80 man --warnings -l "$stage/usr/local/share/man/$page" 2>"$xvfb_work/man.log")
    [[ -s $xvfb_work/man.log ]] && fail "$page: $(cat "$xvfb_work/man.log")"
    grep -q '^NAME' <<<"$text" && grep -q 'SYNOPSIS' <<<"$text" || fail "$page does not render"
done
echo "both manual pages render without a warning"

entry=$stage/usr/local/share/applications/zandorine-setup.desktop
grep -qx 'Name=Zandorine Setup' "$entry" && grep -qx 'Exec=zandrin /c' "$entry" ||
    fail "the menu entry does not run 'zandrin /c' as Zandorine Setup"
grep -qx 'Icon=zandorine' "$entry" || fail "the menu entry names no icon 'zandorine'"
# Each icon is a PNG of its folder's size, and shows the module's icon: a cyan outline
# on black (dimmed by averaging where the size is smaller than the icon's 32 pixels).
for size in $icon_sizes; do
    png=$stage/usr/local/share/icons/hicolor/${size}x${size}/apps/zandorine.png
    [[ $(identify -format '%m %wx%h' "$png") == "PNG ${size}x${size}" ]] ||
        fail "the ${size}x${size} icon is $(identify -format '%m %wx%h' "$png")"
    cyanish=$(histogram "$png" | awk '{ r = substr($2, 1, 2); g = substr($2, 3, 2); b = substr($2, 5, 2) }
        r == "00" && g == b && g >= "40" { n += $1 } END { print n + 0 }')
    black=$(colour_count "$png" '#000000')
    (( cyanish >= size && cyanish + black >= size * size * 9 / 10 )) ||
        fail "the ${size}x${size} icon is not the cyan outline on black ($cyanish cyan, $black black pixels)"
done
mkdir -p "$build/xvfb-shots"
for size in 16 48 256; do
    cp "$stage/usr/local/share/icons/hicolor/${size}x${size}/apps/zandorine.png" "$build/xvfb-shots/icon_$size.png"
done
echo "the menu entry's icon is there at $icon_sizes"

# The Debian package, made as the README says, is lintian-clean.
CPACK_THREADS=1 cpack --config "$build/CPackConfig.cmake" -B "$xvfb_work/package" \
    >"$xvfb_work/cpack.log" 2>&1 || fail "cpack failed: $(tail -n 20 "$xvfb_work/cpack.log")"
deb=$(ls "$xvfb_work"/package/zandorine_*.deb 2>/dev/null | head -n 1)
[[ -n $deb ]] || fail "cpack made no .deb: $(tail -n 20 "$xvfb_work/cpack.log")"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$xvfb_work/lintian.log" 2>&1 ||
    fail "lintian on $(basename "$deb"): $(cat "$xvfb_work/lintian.log")"
echo "$(basename "$deb") (Maintainer: $maintainer) passes lintian: $(grep -c . "$xvfb_work/lintian.log") notes below warning level"

# The installed program, with no help folder named and a settings folder of its own: the
# Help button opens the help viewer on the installed ZANDRIN.HLP ("Zandorine Help").
xvfb_start :55 1024x768
mkdir -m 700 "$xvfb_work/runtime" && mkdir "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy
unset ZANDORINE_HELPDIR
ZANDORINE_WINDIR=$xvfb_work/windir start_program dialog "$stage/usr/local/bin/zandrin" /c

# find_window TITLE: waits for a window of that title and sets `found` to it.
find_window() {
    found=
    for _ in $(seq 50); do
        found=$(DISPLAY=$xvfb_display xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
        [[ -n $found ]] && return
        running || fail "the program ended while waiting for '$1'"
        sleep 0.1
    done
    fail "no window titled '$1' appeared"
}
find_window 'Zandorine Setup'
# What a taskbar shows: the title, and icon 100 (a cyan outline on black, 32 x 32) as the
# window's picture.
name=$(DISPLAY=$xvfb_display xprop -id "$found" -notype _NET_WM_NAME)
[[ $name == '_NET_WM_NAME = "Zandorine Setup"' ]] || fail "the window's _NET_WM_NAME is: $name"
icon=$(DISPLAY=$xvfb_display xprop -id "$found" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n')
size=$(head -n 2 <<<"$icon" | tr '\n' x)
cyan=$(grep -cx "$(( 0xFF00FFFF ))" <<<"$icon")
black=$(grep -cx "$(( 0xFF000000 ))" <<<"$icon")
echo "taskbar: '$name', icon ${size%x} with $cyan cyan and $black black pixels"
[[ $size == 32x32x ]] && (( cyan >= 40 && cyan + black == 1024 )) ||
    fail "the window's _NET_WM_ICON is not icon 100"
eval "$(DISPLAY=$xvfb_display xdotool getwindowgeometry --shell "$found")"
# The Help button's middle, from its place in the dialog (220 x 118 dialog units inside a
# 5-pixel frame and an 18-pixel caption with its line).
client_w=$(( WIDTH - 10 )) client_h=$(( HEIGHT - 10 - 19 ))
help_x=$(( X + 5 + 187 * client_w / 220 )) help_y=$(( Y + 5 + 19 + 52 * client_h / 118 ))
sleep 0.5
DISPLAY=$xvfb_display xdotool mousemove "$help_x" "$help_y" click 1
find_window 'Zandorine Help'
echo "the installed zandrin /c opened 'Zandorine Help' from the installed help file"
echo PASS
