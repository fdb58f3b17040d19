// Holds the X screen for the saver window, as a screen locker must, for as long as the
// window is shown:
// - the keyboard and the pointer stay grabbed by this program (on the saver window, with
//   owner events, so the program's other windows, its password prompt say, get their own
//   input); a grab another client holds is tried again until it lets go;
// - a window of another client that is mapped or raised above the saver is covered again
//   at once, with the program's own pop-ups put back above the saver in their order;
// - the keyboard focus taken by another client is taken back at once;
// - a change of the screen's size is reported, so the saver can cover the new size.
// It works on SDL's own connection, which receives the events it needs (SDL passes each
// X event on as SDL_SYSWMEVENT once the guard has asked for them).
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace backend::sdl {

class X11ScreenGuard {
  public:
    // `saver` is mapped; the grabs are taken at once. `nowMs` is the clock that
    // `maintain` is given.
    X11ScreenGuard(Display* display, ::Window saver, uint32_t nowMs);
    ~X11ScreenGuard();
    X11ScreenGuard(const X11ScreenGuard&) = delete;
    X11ScreenGuard& operator=(const X11ScreenGuard&) = delete;

    // The program's other shown windows, bottom to top; all of them stay above the saver.
    // Called before such a window is mapped, and before it is unmapped or destroyed.
    void setPopups(std::vector<::Window> popups);
    // The window of the program that is to have the keyboard focus.
    void setFocusWindow(::Window window);

    // Asks again for the root window's events: SDL replaces this connection's event mask
    // on the root each time it makes a window.
    void watchRoot();

    // One X event that arrived on the connection. True when it says that the screen
    // changed its size (now screenWidth() by screenHeight()).
    bool handle(const XEvent& event);
    int screenWidth() const { return rootWidth_; }
    int screenHeight() const { return rootHeight_; }
    // Tries a grab again when that is due. Gives the time (on `nowMs`'s clock) by which
    // it wants to be called again, UINT32_MAX when it holds both grabs.
    uint32_t maintain(uint32_t nowMs);

    bool keyboardGrabbed() const { return keyboard_; }
    bool pointerGrabbed() const { return pointer_; }

  private:
    void takeGrabs(uint32_t nowMs);
    void keepOnTop();
    void keepFocus();
    bool ours(::Window window) const;
    ::Window topLevelOf(::Window window) const;

    Display* display_;
    ::Window root_;
    ::Window saver_;
    long rootMaskBefore_ = 0;
    int sysWmBefore_ = 0;
    int rootWidth_ = 0, rootHeight_ = 0;
    std::vector<::Window> popups_;
    ::Window focusWindow_;
    bool keyboard_ = false;
    bool pointer_ = false;
    bool warned_ = false;
    uint32_t nextTryMs_ = 0;
};

} // namespace backend::sdl
