// Update regions, WM_PAINT and presenting.
//
// Each window keeps the part of its client area that needs painting as one rectangle.
// When a window is invalidated, the children it covers are invalidated too, since
// erasing the parent paints over them; WM_PAINT goes to parents before their children,
// so children are drawn on top.
#include "backend/backend.h"
#include "gdi/surface.h"
#include "user/internal.h"
#include "user/window/draw_target.h"
#include "user/user_state.h"

namespace user {

void Invalidate(Window& w, const gdi::Rect* clientRect, bool erase) {
    gdi::Rect client{0, 0, ClientWidth(w), ClientHeight(w)};
    gdi::Rect r = clientRect ? gdi::Intersect(*clientRect, client) : client;
    // A rectangle wholly outside the client area changes nothing: no flag is set and no child is
    // visited.
    if (r.empty()) return;
    // The union is one bounding rectangle: (0, 0) to (10, 10) joined with (90, 90) to (100, 100)
    // becomes (0, 0) to (100, 100).
    w.update = gdi::Union(w.update, r);
    // One request to erase is enough; a later one without it does not take it back before
    // BeginPaint.
    w.updateErase = w.updateErase || erase;
    S().paintMaybePending = true;
    for (HWND h : w.children) {
        Window* child = Find(h);
        if (!child || !child->visibleBit()) continue;
        gdi::Rect inChild = gdi::Intersect(
            r, gdi::Rect{child->x, child->y, child->x + child->width, child->y + child->height});
        if (inChild.empty()) continue;
        Insets f = FrameOf(*child);
        // Converts from the parent's client area to the child's: with the child at x = 20 and a
        // left frame of 1, parent x = 25 becomes 4. Parts over the child's frame fall outside its
        // client area and are cut off by the recursive call.
        gdi::Rect local{inChild.left - child->x - f.left, inChild.top - child->y - f.top,
                        inChild.right - child->x - f.left, inChild.bottom - child->y - f.top};
        Invalidate(*child, &local, true);
    }
}

void InvalidateFrame(Window& w) {
    if (!w.isChild()) w.frameDirty = true;
    S().paintMaybePending = true;
    Invalidate(w, nullptr, true);
}

namespace {

// Pre-order: a window before its children.
Window* FindUnpainted(Window& w, HWND filter) {
    // A hidden window ends the search for its whole subtree.
    if (!w.visibleBit()) return nullptr;
    // A window outside the filter is not returned, but its children are still searched, as the
    // filter may lie deeper down.
    bool wanted = !filter || IsWithin(w.handle, filter);
    if (wanted && (w.frameDirty || !w.update.empty())) return &w;
    for (HWND h : w.children)
        if (Window* child = Find(h))
            if (Window* found = FindUnpainted(*child, filter)) return found;
    return nullptr;
}

} // namespace

bool NextPaintMessage(HWND filter, MSG& out) {
    // Painting a frame can make more work; a handful of rounds always settles it.
    for (int round = 0; round < 64; ++round) {
        Window* target = nullptr;
        for (HWND h : S().topLevels)
            if (Window* w = Find(h))
                if ((target = FindUnpainted(*w, filter))) break;
        if (!target) {
            // Only a search of all windows proves that no work is left; a filtered one says
            // nothing about the rest.
            if (!filter) S().paintMaybePending = false;
            return false;
        }
        // Frames are painted right here without a message, and the search then starts over because
        // that may have changed the windows.
        if (target->frameDirty) {
            PaintFrameIfNeeded(*target);
            continue;
        }
        // The update rectangle is not cleared here but in BeginPaint, so until then the window
        // will be found again.
        out = MSG{};
        out.hwnd = target->handle;
        out.message = WM_PAINT;
        out.time = backend::current().nowMs();
        return true;
    }
    // After 64 rounds paintMaybePending is still set, so a later call searches again.
    return false;
}

bool PaintPending(HWND filter) {
    // The flag is a hint: true may turn out to mean no work, but false skips the search, so code
    // that adds paint work must set it.
    if (!S().paintMaybePending) return false;
    for (HWND h : S().topLevels)
        if (Window* w = Find(h); w && FindUnpainted(*w, filter)) return true;
    if (!filter) S().paintMaybePending = false;
    return false;
}

void PresentAll(uint32_t now) {
    for (gdi::Surface* surface : S().surfaces)
        surface->present();
    S().lastPresentMs = now;
    S().messagesSincePresent = 0;
}

} // namespace user

using user::Window;

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        // Handle 0 means every top-level window, frames included; `rect` and `erase` are ignored.
        for (HWND h : user::S().topLevels)
            if (Window* w = user::Find(h)) user::InvalidateFrame(*w);
        return;
    }
    Window* w = user::Find(hwnd);
    if (!w) return;
    if (rect) {
        gdi::Rect r{rect->left, rect->top, rect->right, rect->bottom};
        user::Invalidate(*w, &r, erase != 0);
    } else {
        user::Invalidate(*w, nullptr, erase != 0);
    }
}

void UpdateWindow(HWND hwnd) {
    Window* w = user::Find(hwnd);
    if (!w || !user::IsShown(*w)) return;
    user::PaintFrameIfNeeded(*w);
    // Both the frame painting and the WM_PAINT handler can destroy the window, so the pointer is
    // fetched again after each.
    if ((w = user::Find(hwnd)) && !w->update.empty()) SendMessage(hwnd, WM_PAINT, 0, 0);
    if (!(w = user::Find(hwnd))) return;
    // Copied because handlers run by the recursive calls may add or remove children during the
    // loop.
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        UpdateWindow(child);
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = user::Find(hwnd);
    if (!w || !paint) return 0;
    user::PaintFrameIfNeeded(*w);
    if (!(w = user::Find(hwnd))) return 0;
    gdi::Rect update = w->update;
    bool erase = w->updateErase;
    // Cleared before any drawing, so an invalidation made while erasing or painting is kept for
    // the next WM_PAINT. The DC is limited by the copy taken above.
    w->update = gdi::Rect{};
    w->updateErase = false;
    HDC dc = user::WindowDC(hwnd, false, &update);
    if (!dc) return 0;
    paint->hdc = dc;
    paint->rcPaint = RECT{int16_t(update.left), int16_t(update.top), int16_t(update.right),
                          int16_t(update.bottom)};
    paint->fErase = FALSE;
    // A handler that returns 0 has not erased, and fErase then tells the painter to do it.
    if (erase) paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc) ReleaseDC(hwnd, paint->hdc);
}
