# shellcheck shell=bash
# Colour counts of screenshots, shared by the real-window tests (X11 and Wayland). Sourced.

# Pixels per colour of an image, one "COUNT RRGGBB" line each.
histogram() {
    convert "$1" -format %c histogram:info:- |
        awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]/) { print $1 + 0, toupper(substr($i, 2, 6)); break } }'
}

# colour_share FILE #RRGGBB: the percentage (rounded down) of pixels of that colour.
colour_share() {
    local want=${2#\#}
    histogram "$1" | awk -v want="${want^^}" '{ total += $1; if ($2 == want) n += $1 }
        END { print (total ? int(100 * n / total) : 0) }'
}

# colour_count FILE #RRGGBB: the number of pixels of that colour.
colour_count() {
    local want=${2#\#}
    histogram "$1" | awk -v want="${want^^}" '$2 == want { n += $1 } END { print n + 0 }'
}

# colours_count FILE #RRGGBB...: the number of pixels of any of those colours.
colours_count() {
    local file=$1 wanted= colour
    shift
    for colour in "$@"; do wanted+=" ${colour#\#}"; done
    histogram "$file" | awk -v want="${wanted^^}" 'BEGIN { split(want, list, " "); for (i in list) w[list[i]] = 1 }
        ($2 in w) { n += $1 } END { print n + 0 }'
}
