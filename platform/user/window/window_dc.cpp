// GetDC, GetWindowDC and ReleaseDC: device contexts on a window's place on its surface.
#include "gdi/window_dc.h"
#include "user/window/draw_target.h"

namespace user {

HDC WindowDC(HWND hwnd, bool wholeWindow, const gdi::Rect* within) {
    // The screen DC (no window) measures text but draws nothing.
    if (!hwnd) return gdi::CreateDeviceContext(0, nullptr, 0, 0, gdi::Rect{});
    DrawTarget target;
    if (!GetDrawTarget(hwnd, wholeWindow, target)) return 0;
    gdi::Rect clip = target.clip;
    if (within)
        clip = gdi::Intersect(
            clip, gdi::Rect{target.originX + within->left, target.originY + within->top,
                            target.originX + within->right, target.originY + within->bottom});
    return gdi::CreateDeviceContext(hwnd, target.surface, target.originX, target.originY, clip);
}

} // namespace user

HDC GetDC(HWND hwnd) {
    return user::WindowDC(hwnd, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    return user::WindowDC(hwnd, true, nullptr);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    (void)hwnd;
    return gdi::DeleteDeviceContext(dc);
}
