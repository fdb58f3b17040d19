/*
 * Keeps a program's windows topmost among their siblings and restores a window that was moved,
 * unmapped or reparented. Both jobs read the server's window tree afresh on each call, so no state
 * is kept here. Raising compares the parent's children with the wanted order first, and sends
 * requests only when they differ.
 */
#include "backend/x11/x11_stacking.h"

#include "backend/x11/x11_error_trap.h"

#include <algorithm>

namespace backend::sdl {

namespace {

std::vector<::Window> Children(Display* display, ::Window parent, ::Window* grandparent) {
    ::Window root = 0, up = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> list;
    // On failure the list is empty and `grandparent` stays untouched, so ParentOf gives 0.
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return list;
    list.assign(children, children + count); // bottom to top
    if (children) XFree(children);
    if (grandparent) *grandparent = up;
    return list;
}

::Window ParentOf(Display* display, ::Window window) {
    ::Window parent = 0;
    Children(display, window, &parent);
    return parent;
}

} // namespace

::Window ChildOf(Display* display, ::Window parent, ::Window window) {
    // Climbs from a nested window, such as one inside a window manager's frame, to the ancestor
    // directly below `parent`, since only siblings can be compared in a stack. A parent of 0 means
    // the root or a failed query; the bound ends the climb in any case.
    for (int depth = 0; depth < 16; ++depth) {
        const ::Window up = ParentOf(display, window);
        if (up == parent || up == 0) return window;
        window = up;
    }
    return window;
}

// `ours` runs bottom to top. True means the windows were raised, false that nothing was sent.
bool KeepOnTop(Display* display, ::Window parent, const std::vector<::Window>& ours) {
    if (ours.empty()) return false;
    const std::vector<::Window> stack = Children(display, parent, nullptr);
    std::vector<::Window> wanted;
    for (::Window window : ours)
        wanted.push_back(ChildOf(display, parent, window));

    // Ours must be the topmost windows that show, in our order.
    const auto bottom = std::find(stack.begin(), stack.end(), wanted.front());
    if (bottom == stack.end()) return false;
    bool inOrder = true;
    size_t next = 1;
    for (auto it = bottom + 1; it != stack.end() && inOrder; ++it) {
        if (next < wanted.size() && *it == wanted[next]) {
            ++next;
            continue;
        }
        if (std::find(wanted.begin(), wanted.end(), *it) != wanted.end()) {
            inOrder = false; // ours, but out of order
            continue;
        }
        // Unmapped and input-only windows hide nothing, so they may stay above ours.
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, *it, &attributes) && attributes.map_state == IsViewable &&
            attributes.c_class == InputOutput)
            inOrder = false; // another client's window shows above ours
    }
    if (inOrder && next == wanted.size()) return false;
    // Each raise goes above the last, so bottom-to-top order is kept: with S and P ours, S, R, P
    // becomes R, S, P.
    for (::Window window : wanted)
        XRaiseWindow(display, window);
    XFlush(display);
    return true;
}

bool PutBack(Display* display, ::Window window, ::Window parent, int x, int y, int width,
             int height) {
    X11ErrorTrap trap(display); // the window may be gone already
    XWindowAttributes now;
    if (!XGetWindowAttributes(display, window, &now)) return false;
    // First of all: a window that does not bypass the window manager is mapped, moved and
    // raised only if whoever redirects the parent's requests lets it.
    if (!now.override_redirect) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    }
    if (ParentOf(display, window) != parent) XReparentWindow(display, window, parent, x, y);
    // A width of 0 or less leaves size and border alone; x and y then count only for a reparent.
    if (width > 0 && (now.x != x || now.y != y || now.width != width || now.height != height ||
                      now.border_width != 0)) {
        XWindowChanges changes{};
        changes.x = x;
        changes.y = y;
        changes.width = width;
        changes.height = height;
        changes.border_width = 0;
        XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth, &changes);
    }
    XMapRaised(display, window);
    XFlush(display);
    return !trap.failed();
}

} // namespace backend::sdl
