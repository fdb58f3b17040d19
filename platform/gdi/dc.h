// Device contexts: the drawing state that GDI calls work on.
#pragma once

#include "gdi/geometry.h"
#include "win16.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace gdi {

class Surface;
class FontFace;
struct Object;

// A DC's line key while its pen's colour is not kept or it draws nothing (see DcState).
inline constexpr uint64_t NoLineKey = UINT64_MAX;

struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HPALETTE palette = 0;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = RGB(255, 255, 255);
    int backMode = OPAQUE;
    int viewportX = 0, viewportY = 0; // SetViewportOrg, in device pixels from the origin
    int64_t offsetX = 0, offsetY = 0; // the device position of logical (0, 0): origin + viewport
    Rect clip;                        // device pixels
    int currentX = 0, currentY = 0;   // logical
    // The current point on the device as a line to a display server starts there: 16-bit x
    // in the low half, y in the high one, while `currentFits` (see SetCurrent).
    uint32_t currentDevice = 0;
    bool currentFits = false;
    // What lines need of the selected pen, learnt when it is selected: a trail draws a few
    // lines in each pen. A colour named by palette index is not kept (penKnown false), as
    // the palette and its entries may change; it is looked up for each line.
    bool penKnown = false;
    bool penDraws = false; // false: a null pen, or no pen
    uint32_t penRgb = 0;
    // A name for the pen's colour and the clip as they are now, given to the surface's line
    // sink so that the lines after the first join its run without comparing them (see
    // driver.h); a new one whenever either changes. NoLineKey while the colour is not kept
    // or nothing is drawn.
    uint64_t lineKey = NoLineKey;
};

struct DeviceContext {
    HWND hwnd = 0;
    Surface* surface = nullptr; // null: measuring only (the screen DC or a vanished window)
    int originX = 0, originY = 0;
    DcState state;
    std::vector<DcState> saved; // SaveDC

    // Device coordinates of a logical point, kept far from overflowing when the program
    // passes huge values (drawing clips them away anyway).
    int deviceX(int x) const { return Clamp(state.offsetX + x); }
    int deviceY(int y) const { return Clamp(state.offsetY + y); }
    static int Clamp(int64_t v) {
        return int(std::clamp<int64_t>(v, -(int64_t(1) << 29), int64_t(1) << 29));
    }
};

// The DC of a handle, or null. The last one found or made is kept at hand: a program draws
// many lines on one DC between getting and releasing it. Ending a DC forgets it, and making
// one keeps only the new one, as the table's storage may move.
DeviceContext* FindStoredDC(HDC dc);
struct LastDC {
    HDC handle = 0;
    DeviceContext* dc = nullptr;
};
extern LastDC lastDC;
// (Handle 0 finds null either way: lastDC is all zero while it holds no DC.)
inline DeviceContext* FindDC(HDC dc) {
    if (dc == lastDC.handle) return lastDC.dc;
    return FindStoredDC(dc);
}

// Moves the current point to logical (x, y), with its device position for lines.
inline void SetCurrent(DcState& s, int x, int y) {
    s.currentX = x;
    s.currentY = y;
    const int64_t dx = s.offsetX + x, dy = s.offsetY + y;
    s.currentFits = FitsServer(dx) && FitsServer(dy);
    s.currentDevice = PackDevice(dx, dy);
}

// Sets one field of a DC's drawing state and gives the value it had, as the Set... calls
// answer; a handle that is no DC changes nothing and gives zero.
template <typename T> T ExchangeState(HDC handle, T DcState::*field, T value) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return T{};
    return std::exchange(dc->state.*field, value);
}
// What lines need of a pen (null: none), for the state's palette.
void LearnPen(DcState& s, const Object* pen);
// A new line key for the DC's pen colour and clip, after either changed.
void RenameLines(DeviceContext& dc);
// Whether a live DC holds the object, selected now or in a saved state.
bool IsSelected(HGDIOBJ object);
// The face of the DC's font.
const FontFace& SelectedFace(const DeviceContext& dc);
// Live device contexts (GetDC without ReleaseDC), for leak checks.
size_t LiveDCs();

} // namespace gdi
