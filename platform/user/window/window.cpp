/*
 * Looks windows up by handle and answers questions about their place in the tree and on the
 * screen. Find is the base of the rest: ancestry, visibility and origins are worked out by
 * following parent handles through it until a window without WS_CHILD ends the walk. Sizes and
 * origins take the frame from FrameOf, and WindowOrigin and ClientOrigin call each other up the
 * chain of parents.
 */
#include "user/window/window.h"

#include "gdi/surface.h"
#include "user/nonclient/nonclient.h"
#include "user/user_state.h"

#include <algorithm>

namespace user {

State& MakeState() {
    static State* made = new State; // lives to the end of the process
    theState = made;
    return *made;
}

Window* Find(HWND hwnd) {
    State& s = S();
    // The last hit is returned without asking the table, so the entry has to be dropped when its
    // window is destroyed.
    if (hwnd == s.lastFound.handle) return s.lastFound.window; // also null for 0
    auto* slot = s.windows.get(hwnd);
    Window* w = slot ? slot->get() : nullptr;
    if (w) s.lastFound = {hwnd, w};
    return w;
}

Window* TopLevelOf(HWND hwnd) {
    Window* w = Find(hwnd);
    while (w && w->isChild())
        w = Find(w->parent);
    return w;
}

bool IsWithin(HWND hwnd, HWND ancestor) {
    if (!ancestor) return false;
    for (Window* w = Find(hwnd); w; w = w->isChild() ? Find(w->parent) : nullptr)
        if (w->handle == ancestor) return true;
    return false;
}

bool IsShown(const Window& window) {
    const Window* w = &window;
    while (w) {
        if (!w->visibleBit()) return false;
        w = w->isChild() ? Find(w->parent) : nullptr;
    }
    return true;
}

Insets FrameOf(const Window& window) {
    // A child has no frame here, so its client area is its whole rectangle.
    if (window.isChild()) return {};
    nonclient::Insets i = nonclient::FrameInsets(window.style, window.exStyle);
    return Insets{i.left, i.top, i.right, i.bottom};
}

int ClientWidth(const Window& window) {
    Insets f = FrameOf(window);
    return std::max(0, window.width - f.left - f.right);
}

int ClientHeight(const Window& window) {
    Insets f = FrameOf(window);
    return std::max(0, window.height - f.top - f.bottom);
}

void ClientSize(const Window& window, int& width, int& height) {
    Insets f = FrameOf(window);
    width = std::max(0, window.width - f.left - f.right);
    height = std::max(0, window.height - f.top - f.bottom);
}

void WindowOrigin(const Window& window, int& x, int& y) {
    if (!window.isChild()) {
        x = window.x;
        y = window.y;
        return;
    }
    int px = 0, py = 0;
    // Adds up the client corners of the parents: a child at (50, 10) in a frameless popup at (10,
    // 20) comes out at (60, 30). If the parent is not found, the child's own x and y stand alone.
    if (const Window* parent = Find(window.parent)) ClientOrigin(*parent, px, py);
    x = px + window.x;
    y = py + window.y;
}

void ClientOrigin(const Window& window, int& x, int& y) {
    WindowOrigin(window, x, y);
    Insets f = FrameOf(window);
    x += f.left;
    y += f.top;
}

} // namespace user

#include "user/window_manager.h"

namespace user {
size_t LiveWindows() {
    return S().windows.live();
}
} // namespace user
