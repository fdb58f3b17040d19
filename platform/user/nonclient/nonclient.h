// The non-client area of top-level windows: frame, caption bar, system-menu box.
//
// The window manager core (platform/user) asks this module how large the frame of a
// window with given styles is, lets it paint the frame and caption, and asks it what
// a point in the frame stands for. The look is that of Windows 3.1: a modal frame is a
// black outline around a band in the caption's colour; the caption bar is dark blue with
// white text when the window is active and white with black text when it is not; the
// system-menu box is a grey square at the caption's left with a bar in it.
#pragma once

#include "win16.h"

namespace user::nonclient {

// Heights and widths of the parts, in pixels.
constexpr int kBorder = 1;           // a thin black frame (WS_BORDER)
constexpr int kModalFrame = 5;       // black line, band of three, black line
constexpr int kCaptionBar = 18;      // the bar itself
constexpr int kCaptionSeparator = 1; // the black line under it

// How far the client area lies inside the window rectangle on each side.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Insets FrameInsets(DWORD style, DWORD exStyle);

// Where the parts of a window of the given styles and size lie, in window coordinates
// (relative to the window's corner). Empty rectangles for parts the window lacks.
struct Layout {
    RECT client{};
    RECT caption{};       // the whole bar, system-menu box included
    RECT systemMenuBox{}; // inside the caption, at its left
    RECT title{};         // the part of the caption that holds the text
};
Layout LayoutFor(DWORD style, DWORD exStyle, int width, int height);

// Paints frame and caption of a top-level window (active or inactive look) into its
// native framebuffer, through a window DC (GetWindowDC-like, origin at the window corner).
void Paint(HWND hwnd, bool active);

// Hit-test codes for a point in window coordinates (relative to the window's corner).
enum class Hit { Client, Caption, SystemMenuBox, Frame, Nowhere };
Hit HitTest(HWND hwnd, int x, int y);

} // namespace user::nonclient
