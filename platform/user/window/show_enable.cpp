// Showing, hiding, enabling and disabling windows.
#include "user/internal.h"
#include "user/user_state.h"

using user::Window;

// Returns whether the window was visible before the call, not whether it worked. Any command but
// SW_HIDE counts as showing. A repeated show or hide sends no WM_SHOWWINDOW, yet showing an
// already visible top-level window can still activate it.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = user::Find(hwnd);
    if (!w) return FALSE;
    bool wasVisible = w->visibleBit();
    bool show = command != SW_HIDE;
    if (show && !wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        // The handler of WM_SHOWWINDOW may destroy the window, so the pointer is looked up again
        // before the style is touched.
        if (!(w = user::Find(hwnd))) return FALSE;
        w->style |= WS_VISIBLE;
        user::LayoutChanged();
        user::InvalidateFrame(*w);
        if (!w->isChild() && w->native) {
            user::UpdateCoveredSurfaces(); // what the window will cover is still on the screen
            backend::current().showWindow(w->native, true);
        }
    } else if (!show && wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!(w = user::Find(hwnd))) return FALSE;
        w->style &= ~WS_VISIBLE;
        user::LayoutChanged();
        if (w->isChild()) {
            if (Window* parent = user::Find(w->parent)) {
                gdi::Rect r{w->x, w->y, w->x + w->width, w->y + w->height};
                user::Invalidate(*parent, &r, true);
            }
            // Focus anywhere inside the hidden child moves to its parent, so that no key goes to a
            // window out of sight.
            if (user::IsWithin(user::S().focus, hwnd)) SetFocus(w->parent);
        } else {
            if (w->native) {
                backend::current().showWindow(w->native, false);
                // The reverse of the order for showing: the covered surfaces are worked out once
                // the native window is gone.
                user::UpdateCoveredSurfaces();
            }
            if (user::S().active == hwnd) user::ActivateAnother(hwnd);
        }
    }
    // Showing a top-level window activates it.
    if (show && !w->isChild() && w->enabled() && user::S().active != hwnd)
        user::Activate(hwnd, WA_ACTIVE, false);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = user::Find(hwnd);
    return w && user::IsShown(*w) ? TRUE : FALSE;
}

// Returns whether the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = user::Find(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = !w->enabled();
    // A call that changes nothing ends here, so WM_ENABLE goes out only on a real change of state.
    if (bool(enable) == !wasDisabled) return wasDisabled ? TRUE : FALSE;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window takes no keys and no mouse.
        if (user::IsWithin(user::S().focus, hwnd)) SetFocus(0);
        if (user::IsWithin(user::S().capture, hwnd)) ReleaseCapture();
    }
    // Sent after the style, focus and capture have changed, so the handler sees the final state.
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    // An enabled top-level window takes the activation when nothing else has it.
    if (enable && (w = user::Find(hwnd)) && !w->isChild() && user::IsShown(*w) && !user::S().active)
        user::Activate(hwnd, WA_ACTIVE, false);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = user::Find(hwnd);
    return w && w->enabled() ? TRUE : FALSE;
}
