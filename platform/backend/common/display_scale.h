// Pixel doubling on high-density screens: whether the platform's own windows (dialogs,
// message boxes, the help viewer) are drawn at twice their size, and where such a window
// goes on the screen. The saver window always keeps one screen pixel per pixel.
#pragma once

#include "backend/backend.h"

#include <string>
#include <vector>

namespace backend::sdl {

// The Xft.dpi value of an X resource string ("Xft.dpi:\t192\n..."), 0 when it has none.
int XftDpiOf(const std::string& resources);

// 2 when ZANDORINE_SCALE is "2", 1 when it is "1"; otherwise 2 from 144 dots per inch up
// (one and a half times the usual 96, where doubled pixels come closer to the size meant
// than single ones), else 1.
int ChooseScale(const char* scaleSetting, int dpi);

// A window drawn `scale` times as large: its rectangle in the platform's coordinates
// (screen pixels, as the platform sees them) and its top-left corner on the screen.
struct ScaledPlace {
    PixelRect logical;
    int screenX = 0, screenY = 0;
};

// Where on the screen a window that the platform puts at `logical` goes when drawn `scale`
// times as large. One that opens with its corner inside another scaled window (a drop-down
// list, a menu) keeps its place in that window; any other keeps its place on the screen,
// the same share of the free room before it as the platform left (a centred window stays
// centred, one at an edge stays there). It is then moved onto the screen as far as it
// fits. `others` are the scaled windows there already, the top one last.
ScaledPlace PlaceScaled(const PixelRect& logical, int scale, int screenWidth, int screenHeight,
                        const std::vector<ScaledPlace>& others);

// At scale s the X11 backend's coordinates are the screen's in units of s x s pixels: the
// platform's screen is the X screen divided by s, and each of its windows (but the saver's,
// which keeps the screen's own pixels) stands at s times its place, s times as large. A
// rectangle of the screen (a monitor) in those coordinates: its edges rounded down.
PixelRect ToPlatform(const PixelRect& onScreen, int scale);

// Screen pixels to the platform's coordinates within a scaled window, rounded down, and
// back (with both origins 0: for the whole screen).
int ToLogical(int screen, int screenOrigin, int logicalOrigin, int scale);
int ToScreen(int logical, int logicalOrigin, int screenOrigin, int scale);

} // namespace backend::sdl
