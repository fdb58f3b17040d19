/*
 * Recognises the event of a destroyed window, and puts a hand-made unmap event at the head of
 * Xlib's local queue, where a wait finds it without the server's help.
 */
#include "backend/x11/x11_gone_window.h"

namespace backend::sdl {

::Window DestroyedWindow(const XEvent& event) {
    return event.type == DestroyNotify ? event.xdestroywindow.window : 0;
}

void QueueUnmapConfirmation(Display* display, ::Window window) {
    if (!display || !window) return;
    XEvent unmap{};
    unmap.xunmap.type = UnmapNotify;
    unmap.xunmap.display = display;
    unmap.xunmap.event = window;
    unmap.xunmap.window = window;
    unmap.xunmap.from_configure = False;
    XPutBackEvent(display, &unmap);
}

} // namespace backend::sdl
