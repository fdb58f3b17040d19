// Pixel doubling on high-density screens: whether the platform's own windows (dialogs,
// message boxes, the help viewer) are drawn at twice their size, and how the platform's
// coordinates map to the screen's. The saver window always keeps one screen pixel per
// pixel.
#pragma once

#include "backend/backend.h"

#include <string>

namespace backend::sdl {

// The Xft.dpi value of an X resource string ("Xft.dpi:\t192\n..."), 0 when it has none.
int XftDpiOf(const std::string& resources);

// 2 when ZANDORINE_SCALE is "2", 1 when it is "1"; otherwise 2 from 144 dots per inch up
// (one and a half times the usual 96, where doubled pixels come closer to the size meant
// than single ones), else 1.
int ChooseScale(const char* scaleSetting, int dpi);

// At scale s the platform's coordinates are the screen's in units of s x s pixels: the
// platform's screen is the X screen divided by s, and each of its windows (but the saver's,
// which keeps the screen's own pixels) stands at s times its place, s times as large. A
// rectangle of the screen (a monitor) in those coordinates: its edges rounded down.
PixelRect ToPlatform(const PixelRect& onScreen, int scale);

// Screen pixels to the platform's coordinates within a scaled window, rounded down, and
// back (with both origins 0: for the whole screen).
int ToLogical(int screen, int screenOrigin, int logicalOrigin, int scale);
int ToScreen(int logical, int logicalOrigin, int screenOrigin, int scale);

} // namespace backend::sdl
