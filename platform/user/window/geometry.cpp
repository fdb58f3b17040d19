// Window rectangles, coordinates and the drawing target of a window.
#include "gdi/surface.h"
#include "user/window/draw_target.h"
#include "user/window/placement.h"
#include "user/internal.h"
#include "user/user_state.h"

#include <algorithm>

namespace user {

namespace {

// Reads the live window tree on each call and touches no cache, so the cached getters and
// GetDrawTargetAnew can share it. An early return leaves a partial result: without a surface every
// field keeps its default, while a hidden window gets its surface and origin but an empty clip.
DrawTarget WorkOutDrawTarget(const Window& w, bool wholeWindow) {
    DrawTarget out;
    const Window* top = &w;
    while (top && top->isChild())
        top = Find(top->parent);
    if (!top || !top->surface) return out; // a window without pixels yet: drawing does nothing
    out.surface = top->surface.get();
    // Device coordinates are relative to the top-level window's corner.
    int topX, topY, x, y;
    WindowOrigin(*top, topX, topY);
    WindowOrigin(w, x, y);
    // Zero insets put the origin at the outer corner. With a frame of 4 left and 20 top, a
    // top-level window gets the origin (4, 20) for its client area and (0, 0) for the whole.
    const Insets frame = wholeWindow ? Insets{} : FrameOf(w);
    out.originX = x + frame.left - topX;
    out.originY = y + frame.top - topY;
    if (!IsShown(w)) return out; // hidden: nothing shows
    // A frame wider than the window gives 0, not a negative size: width 5 with insets 4 and 4
    // would otherwise be -3.
    const int width = wholeWindow ? w.width : std::max(0, w.width - frame.left - frame.right);
    const int height = wholeWindow ? w.height : std::max(0, w.height - frame.top - frame.bottom);
    gdi::Rect clip{out.originX, out.originY, out.originX + width, out.originY + height};
    // A child shows only within the client areas of its parents.
    for (const Window* p = w.isChild() ? Find(w.parent) : nullptr; p;
         p = p->isChild() ? Find(p->parent) : nullptr) {
        int px, py;
        // The parent's origin is made relative to the top-level corner, as the clip already is,
        // before the two are intersected.
        ClientOrigin(*p, px, py);
        px -= topX;
        py -= topY;
        // Each round can only narrow the clip, and the top-level window's client area is the last
        // one applied. A 30 wide child at 140 in a parent that ends at 150 keeps 140 to 150.
        clip = gdi::Intersect(clip, gdi::Rect{px, py, px + ClientWidth(*p), py + ClientHeight(*p)});
    }
    out.clip = gdi::Intersect(clip, out.surface->bounds());
    return out;
}

// Kept out of line so that the check in ClientLayout stays small where it is inlined. The stamp
// marks both the size and the target as valid for this generation.
[[gnu::noinline]] void WorkOutClientLayout(Window& w) {
    Window::Layout& layout = w.layout;
    ClientSize(w, layout.clientWidth, layout.clientHeight);
    layout.client = WorkOutDrawTarget(w, false);
    layout.generation = S().layoutGeneration;
}

// The window's client size and client target, worked out again when a layout changed.
inline const Window::Layout& ClientLayout(Window& w) {
    // One counter serves all windows, because a window's target also depends on its parents: a
    // change to a parent must outdate its children's layouts too.
    if (w.layout.generation != S().layoutGeneration) [[unlikely]]
        WorkOutClientLayout(w);
    return w.layout;
}

} // namespace

// The client and whole-window targets carry separate generation stamps, so asking for one does not
// work out the other. `out` is left untouched when the window is not found.
bool GetDrawTarget(HWND hwnd, bool wholeWindow, DrawTarget& out) {
    Window* w = Find(hwnd);
    if (!w) return false;
    if (!wholeWindow) {
        out = ClientLayout(*w).client;
        return true;
    }
    Window::Layout& layout = w->layout;
    if (layout.wholeGeneration != S().layoutGeneration) {
        layout.whole = WorkOutDrawTarget(*w, true);
        layout.wholeGeneration = S().layoutGeneration;
    }
    out = layout.whole;
    return true;
}

bool GetDrawTargetAnew(HWND hwnd, bool wholeWindow, DrawTarget& out) {
    const Window* w = Find(hwnd);
    if (!w) return false;
    out = WorkOutDrawTarget(*w, wholeWindow);
    return true;
}

} // namespace user

using user::Window;

void GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    // The rectangle was zeroed first, so an unknown handle yields an empty one. The corner stays
    // at (0, 0) because client coordinates start there.
    if (Window* w = user::Find(hwnd)) {
        const Window::Layout& layout = user::ClientLayout(*w);
        rect->right = int16_t(layout.clientWidth);
        rect->bottom = int16_t(layout.clientHeight);
    }
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    if (Window* w = user::Find(hwnd)) {
        int x, y;
        // The stored x and y of a child are relative to its parent's client area, so the screen
        // position has to come from WindowOrigin.
        user::WindowOrigin(*w, x, y);
        *rect = RECT{int16_t(x), int16_t(y), int16_t(x + w->width), int16_t(y + w->height)};
    }
}

void ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = user::Find(hwnd);
    if (!w || !point) return;
    int x, y;
    user::ClientOrigin(*w, x, y);
    point->x = int16_t(point->x + x);
    point->y = int16_t(point->y + y);
}

// The inverse of ClientToScreen: it subtracts the same client origin, and likewise leaves the
// point alone for an unknown window.
void ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = user::Find(hwnd);
    if (!w || !point) return;
    int x, y;
    user::ClientOrigin(*w, x, y);
    point->x = int16_t(point->x - x);
    point->y = int16_t(point->y - y);
}

void MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    Window* w = user::Find(hwnd);
    if (!w) return;
    // Clamped before the comparisons below, so a negative size counts as 0 and does not look like
    // a change on a window that is already empty.
    width = std::max(0, width);
    height = std::max(0, height);
    // May rewrite x and y, so it has to run before they are compared with the current position.
    if (!w->isChild()) user::MoveScreenCentreToMonitor(x, y, width, height);
    bool moved = x != w->x || y != w->y;
    bool resized = width != w->width || height != w->height;
    // An unchanged rectangle ends here, even with `repaint` set: nothing is invalidated and no
    // message is sent.
    if (!moved && !resized) return;
    if (w->isChild() && IsWindowVisible(hwnd)) {
        // The parent shows through where the child was.
        if (Window* parent = user::Find(w->parent)) {
            // Must use the old position, so this comes before the fields are overwritten. The
            // child's x and y are already in the parent's client coordinates, which Invalidate
            // expects.
            gdi::Rect old{w->x, w->y, w->x + w->width, w->y + w->height};
            user::Invalidate(*parent, &old, true);
        }
    }
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    if (!w->isChild() && w->native) {
        // The native window is kept at least 1 by 1, while the window's own fields may hold 0.
        backend::current().moveWindow(w->native, x, y, std::max(1, width), std::max(1, height));
        if (w->surface && w->surface->refresh()) repaint = TRUE; // new pixels to fill
    }
    // Comes after the fields and the surface are updated, since kept layouts depend on both, and
    // before the invalidation and messages below, whose handlers may ask for the new layout.
    user::LayoutChanged(); // the window's place and size, and its surface's
    if (!w->isChild() && w->native) user::UpdateCoveredSurfaces();
    // A child is always repainted because its pixels lie in the top-level window's surface and do
    // not move along with it.
    if (resized || repaint || w->isChild()) user::InvalidateFrame(*w);
    if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    // The WM_MOVE handler may have destroyed the window, so the handle is looked up again before
    // its size is read.
    if (resized && user::Find(hwnd))
        SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(user::ClientWidth(*w), user::ClientHeight(*w)));
}

HWND WindowFromPoint(POINT point) {
    auto& tops = user::S().topLevels;
    // Searched from the back of the list, so where windows overlap the later one wins.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = user::Find(*it);
        if (!w || !w->visibleBit()) continue;
        if (point.x < w->x || point.x >= w->x + w->width || point.y < w->y ||
            point.y >= w->y + w->height)
            continue;
        // The deepest visible child under the point.
        Window* hit = w;
        // Each pass goes one level down: the point is taken relative to the client corner of
        // `hit`, and the last matching child becomes the new `hit`. The loop ends when no visible
        // child holds the point.
        for (bool descended = true; descended;) {
            descended = false;
            int cx, cy;
            user::ClientOrigin(*hit, cx, cy);
            for (auto c = hit->children.rbegin(); c != hit->children.rend(); ++c) {
                Window* child = user::Find(*c);
                if (!child || !child->visibleBit()) continue;
                int lx = point.x - cx, ly = point.y - cy;
                if (lx >= child->x && lx < child->x + child->width && ly >= child->y &&
                    ly < child->y + child->height) {
                    hit = child;
                    descended = true;
                    break;
                }
            }
        }
        return hit->handle;
    }
    return 0;
}
