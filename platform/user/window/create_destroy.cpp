// Creating and destroying windows.
#include "backend/backend.h"
#include "gdi/window_dc.h"
#include "gdi/surface.h"
#include "user/internal.h"
#include "user/user_state.h"
#include "user/window/placement.h"

#include <algorithm>

namespace user {

void CreateNative(Window& w) {
    backend::NativeWindowSpec spec;
    spec.x = w.x;
    spec.y = w.y;
    // A window may have zero width or height, but the native one is made at least 1 by 1.
    spec.width = std::max(1, w.width);
    spec.height = std::max(1, w.height);
    spec.title = w.text;
    spec.visible = false; // shown by ShowWindow once the window is made
    auto& b = backend::current();
    // Only a topmost pop-up that covers the whole screen qualifies. On a 640 by 480 screen, one at
    // -4, -4 of 648 by 488 does, as its far edges reach 644 and 484.
    if ((w.exStyle & WS_EX_TOPMOST) && (w.style & WS_POPUP) && w.x <= 0 && w.y <= 0 &&
        w.x + w.width >= b.screenWidth() && w.y + w.height >= b.screenHeight()) {
        spec.fullScreenTopmost = true;
        spec.startWithDesktopImage = true;
    }
    w.native = b.createWindow(spec);
    if (w.native && spec.fullScreenTopmost) {
        // It covers the screen in the screen's own pixels, which may be finer than the
        // platform's units (a doubled screen): its client area is the size of its pixels.
        int width = 0, height = 0;
        b.windowSize(w.native, width, height);
        if (width > 0 && height > 0) {
            w.width = width;
            w.height = height;
        }
    }
    if (w.native) {
        w.surface = std::make_unique<gdi::Surface>(w.native);
        // The list holds a plain pointer to a surface that the window owns, so DestroyNative must
        // take it out before the surface is freed.
        S().surfaces.push_back(w.surface.get());
        ShowIconToDesktop(w);
    }
    LayoutChanged();
}

void DestroyNative(Window& w) {
    if (w.surface) {
        gdi::DetachSurface(w.surface.get());
        std::erase(S().surfaces, w.surface.get());
        w.surface.reset();
    }
    if (w.native) backend::current().destroyWindow(w.native);
    // Noted before the handle is cleared. The covering is worked out last, when this window no
    // longer counts as shown and cannot cover anything.
    const bool hadNative = w.native != 0;
    w.native = 0;
    LayoutChanged();
    if (hadNative) UpdateCoveredSurfaces();
}

Window* WindowOfNative(backend::NativeWindowId id) {
    if (!id) return nullptr;
    for (HWND h : S().topLevels)
        if (Window* w = Find(h); w && w->native == id) return w;
    return nullptr;
}

namespace {

// Takes the handle out of the one list that holds it: the parent's children for a child, the
// top-level list for others.
void Unlink(Window& w) {
    auto drop = [&](std::vector<HWND>& list) {
        list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    };
    if (w.isChild()) {
        if (Window* parent = Find(w.parent)) drop(parent->children);
    } else {
        drop(S().topLevels);
    }
}

// The last part of destruction, once the window got WM_DESTROY and its children are
// gone.
void Free(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // The procedure has just run, so the window is looked up again before it is taken apart.
    w = Find(hwnd);
    if (!w) return;
    KillWindowTimers(hwnd);
    RemoveMessagesFor(hwnd);
    // This and Unlink need the live Window; it leaves the table further down, after which `w` must
    // not be used.
    DestroyNative(*w);
    Unlink(*w);
    // A press on a window that is gone must not count as the first half of a double click.
    if (S().lastPressWindow == hwnd) S().lastPressValid = false;
    // The cached look-up holds a plain pointer, which would otherwise outlive the window.
    if (S().lastFound.handle == hwnd) S().lastFound = {};
    S().windows.remove(hwnd);
    LayoutChanged();
}

void Destroy(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->destroying) return;
    // Stops re-entry: a DestroyWindow call from one of the messages below returns FALSE, and
    // CanTakeActivation no longer picks this window.
    w->destroying = true;

    // Owned windows go first, as on the platform.
    if (!w->isChild()) {
        // Collected first, because each Destroy removes entries from topLevels and would upset a
        // loop over it. An owned window destroys its own owned windows in turn.
        std::vector<HWND> owned;
        for (HWND h : S().topLevels)
            if (Window* o = Find(h); o && o->owner == hwnd) owned.push_back(h);
        for (HWND h : owned)
            Destroy(h);
    }

    // Off the screen: the window hands on the activation and what lay below it is
    // painted again.
    w = Find(hwnd);
    if (!w) return;
    if (w->visibleBit()) {
        w->style &= ~WS_VISIBLE;
        LayoutChanged();
        if (w->isChild()) {
            if (Window* parent = Find(w->parent)) {
                // The child's place is relative to its parent: one at 10, 20 of 30 by 40 leaves
                // the area 10, 20 to 40, 60 to repaint.
                gdi::Rect r{w->x, w->y, w->x + w->width, w->y + w->height};
                Invalidate(*parent, &r, true);
            }
        } else if (w->native) {
            backend::current().showWindow(w->native, false);
        }
    }
    if (!w->isChild() && S().active == hwnd) ActivateAnother(hwnd);
    // The keyboard focus falls back to the parent of a child that goes.
    if (w->isChild() && IsWithin(S().focus, hwnd) && Find(w->parent)) SetFocus(w->parent);
    ForgetInputState(hwnd);

    SendMessage(hwnd, WM_DESTROY, 0, 0);
    w = Find(hwnd);
    if (!w) return;
    // A copy, since Unlink removes each child from the parent's list. The parent thus gets
    // WM_DESTROY before its children do, and WM_NCDESTROY after they are gone.
    std::vector<HWND> children = w->children;
    for (HWND child : children)
        Destroy(child);
    Free(hwnd);
}

} // namespace
} // namespace user

using user::Window;

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* createParam) {
    auto cls = user::FindClass(className);
    if (!cls) return 0;
    Window* parentWindow = user::Find(parent);
    // A child needs a living parent; for other windows an unknown parent just means no owner.
    if ((style & WS_CHILD) && !parentWindow) return 0;

    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    w.cls = cls;
    w.proc = cls->proc;
    w.style = style & ~WS_VISIBLE; // shown once it is made
    w.exStyle = exStyle;
    w.instance = instance;
    w.extra.assign(size_t(cls->windowExtra), 0);
    if (style & WS_CHILD) {
        w.parent = parent;
        w.id = menu;
    } else if (parentWindow) {
        // The owner of a pop-up is a top-level window.
        Window* top = user::TopLevelOf(parent);
        w.owner = top ? top->handle : 0;
    }
    // The default in x sets y too, whatever y was passed; likewise the default in width sets the
    // height.
    if (x == CW_USEDEFAULT) {
        x = 32;
        y = 32;
    }
    if (width == CW_USEDEFAULT) {
        width = 400;
        height = 300;
    }
    w.x = x;
    w.y = y;
    w.width = std::max(0, width);
    w.height = std::max(0, height);
    if (!(style & WS_CHILD)) user::MoveScreenCentreToMonitor(w.x, w.y, w.width, w.height);

    // The table owns the window from here on, so a failure further down must go through
    // DestroyWindow.
    HWND hwnd = user::S().windows.add(std::move(owned));
    if (!hwnd) return 0;
    Window* made = user::Find(hwnd);
    made->handle = hwnd;
    if (made->isChild())
        parentWindow->children.push_back(hwnd);
    else
        user::S().topLevels.push_back(hwnd);

    // Carries the place and size worked out above, not CW_USEDEFAULT, but the caller's full style,
    // with WS_VISIBLE still in it.
    CREATESTRUCT cs{};
    cs.lpCreateParams = createParam;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = int16_t(made->width);
    cs.cy = int16_t(made->height);
    cs.x = int16_t(made->x);
    cs.y = int16_t(made->y);
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // A procedure refuses the window by answering 0; DefWindowProc answers TRUE and takes the
    // title from the structure.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, LPARAM(&cs))) {
        DestroyWindow(hwnd);
        return 0;
    }
    made = user::Find(hwnd);
    if (!made) return 0;
    // Comes after WM_NCCREATE, so that the native window starts with the title set there, and
    // before WM_CREATE, so that the procedure finds the native window in place.
    if (!made->isChild()) user::CreateNative(*made);
    if (SendMessage(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    made = user::Find(hwnd);
    if (!made) return 0;
    // The procedure may destroy the window in any of these messages, hence the look-up after each
    // one; creation then returns 0.
    SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(user::ClientWidth(*made), user::ClientHeight(*made)));
    if (!user::Find(hwnd)) return 0;
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(made->x, made->y));
    if (!user::Find(hwnd)) return 0;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return user::Find(hwnd) ? hwnd : 0;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* createParam) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, createParam);
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = user::Find(hwnd);
    if (!w || w->destroying) return FALSE;
    user::Destroy(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    return user::Find(hwnd) ? TRUE : FALSE;
}
