// The non-client area of top-level windows: frame, caption bar, system-menu box.
//
// The window manager core (platform/user) asks this module how large the frame of a
// window with given styles is, lets it paint the frame and caption, and asks it what
// a point in the frame stands for. The look is that of Windows 3.1.
#pragma once

#include "win16.h"

namespace user::nonclient {

// How far the client area lies inside the window rectangle on each side.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
Insets FrameInsets(DWORD style, DWORD exStyle);

// Paints frame and caption of a top-level window (active or inactive look) into its
// native framebuffer, through a window DC (GetWindowDC-like, origin at the window corner).
void Paint(HWND hwnd, bool active);

// Hit-test codes for a point in window coordinates (relative to the window's corner).
enum class Hit { Client, Caption, SystemMenuBox, Frame, Nowhere };
Hit HitTest(HWND hwnd, int x, int y);

} // namespace user::nonclient
