// Where the parts of a scroll bar lie, along its length: the two arrows, the thumb
// and the page areas between them. Pure arithmetic, shared by the scroll-bar control
// and its tests.
#pragma once

namespace user::controls {

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollLayout {
    int length = 0; // along the bar
    int arrow = 0;  // length of each arrow button
    bool hasThumb = false;
    int thumbStart = 0, thumbLength = 0;

    // The part at a distance along the bar.
    ScrollPart partAt(int along) const;
    // The position that a thumb whose start lies at `thumbAt` stands for.
    int positionForThumb(int thumbAt, int minimum, int maximum) const;
};

// The standard arrow length; a bar too short for two of them shares its length.
constexpr int kScrollArrowLength = 16;

// `breadth` is the width of a vertical bar; `minimum` to `maximum` the range, `position`
// the thumb's position. An empty range (minimum == maximum) shows no thumb.
ScrollLayout LayoutScrollBar(int length, int breadth, int minimum, int maximum, int position);

} // namespace user::controls
