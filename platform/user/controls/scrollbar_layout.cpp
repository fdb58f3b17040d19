/*
 * Divides a scroll bar into arrows, page areas and thumb, and converts between thumb places and
 * scroll positions. LayoutScrollBar fills a ScrollLayout, partAt tells which part a point hits,
 * and positionForThumb reverses the thumb calculation. Both directions work over the same span,
 * the track less the thumb.
 */
#include "user/controls/scrollbar_layout.h"

#include <algorithm>

namespace user::controls {

ScrollLayout LayoutScrollBar(int length, int breadth, int minimum, int maximum, int position) {
    ScrollLayout layout;
    layout.length = std::max(length, 0);
    layout.arrow = std::min(kScrollArrowLength, layout.length / 2);
    int track = layout.length - 2 * layout.arrow;
    int thumb = std::min(std::max(breadth, 8), kScrollArrowLength);
    // The thumb needs at least two units of travel; on a shorter track it is left out and only
    // arrows and page areas remain.
    if (maximum > minimum && track >= thumb + 2) {
        layout.hasThumb = true;
        layout.thumbLength = thumb;
        int clamped = std::clamp(position, minimum, maximum);
        long span = long(track - thumb);
        layout.thumbStart =
            layout.arrow + int(span * (clamped - minimum) / long(maximum - minimum));
    }
    return layout;
}

ScrollPart ScrollLayout::partAt(int along) const {
    if (along < 0 || along >= length) return ScrollPart::None;
    if (along < arrow) return ScrollPart::LineUp;
    if (along >= length - arrow) return ScrollPart::LineDown;
    if (!hasThumb) return along < length / 2 ? ScrollPart::PageUp : ScrollPart::PageDown;
    if (along < thumbStart) return ScrollPart::PageUp;
    if (along < thumbStart + thumbLength) return ScrollPart::Thumb;
    return ScrollPart::PageDown;
}

int ScrollLayout::positionForThumb(int thumbAt, int minimum, int maximum) const {
    int span = length - 2 * arrow - thumbLength;
    if (!hasThumb || span <= 0 || maximum <= minimum) return minimum;
    int offset = std::clamp(thumbAt - arrow, 0, span);
    // Half the span is added to round to the nearest position: with length 100, arrows and thumb
    // of 16 and range 0 to 100, a thumb at 42 gives (2600 + 26) / 52 = 50.
    return minimum + int((long(offset) * (maximum - minimum) + span / 2) / span);
}

} // namespace user::controls
