// Holds the X screen for the saver window, as a screen locker must, for as long as the
// window is shown. The window is the program's own, whatever another client does to it:
// - it stands in the screen's composite overlay window where the server has one, above
//   every window that other clients can raise; without one it is raised again whenever
//   another window goes above it, with the program's own pop-ups put back above it in
//   their order;
// - when another client unmaps, reparents, moves or resizes it, or clears its
//   override-redirect, it is put back at once; when another client destroys it, the guard
//   says so and the backend makes a new one (adoptSaver);
// - the keyboard and the pointer stay grabbed by this program (with owner events, so the
//   program's other windows, its password prompt say, get their own input); a pointer
//   that goes to another screen of the display is brought back. The grabs are taken again whenever
//   a focus change says that a grab began or ended, and once a second in any case, since the server
//   can break them without a word (an XKB ungrab key). A grab another client holds is tried again
//   until it lets go; while that lasts the screen is covered but not locked, and the guard
//   says so (notLocked);
// - the keyboard focus taken by another client is taken back at once;
// - the display's other screens are covered with black;
// - a change of the screen's size is reported, so the saver can cover the new size.
// It works on the backend's connection, which hands it every X event that arrives.
#pragma once

#include "backend/x11/x11_other_screens.h"
#include "backend/x11/x11_overlay.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace backend::sdl {

class X11ScreenGuard {
  public:
    // `saver` is the unmapped saver window; it is put where it must be shown. `hold` takes
    // the screen once it is mapped.
    X11ScreenGuard(Display* display, ::Window saver);
    ~X11ScreenGuard();
    X11ScreenGuard(const X11ScreenGuard&) = delete;
    X11ScreenGuard& operator=(const X11ScreenGuard&) = delete;

    // The saver window is mapped: the grabs and the focus are taken. `nowMs` is the clock
    // that `maintain` is given.
    void hold(uint32_t nowMs);
    // The new saver window, unmapped, after the last one was destroyed (News::SaverDestroyed);
    // `hold` follows once it is mapped.
    void adoptSaver(::Window saver);

    // The program's other shown windows, bottom to top; all of them stay above the saver.
    // Called before such a window is mapped, and before it is unmapped or destroyed.
    void setPopups(std::vector<::Window> popups);
    // The window of the program that is to have the keyboard focus.
    void setFocusWindow(::Window window);

    // Asks again for the root window's events (after another part of the program changed
    // this connection's event mask on the root).
    void watchRoot();

    enum class News { Nothing, ScreenResized, SaverDestroyed };
    // One X event that arrived on the connection: what the backend must do about it. Sent
    // events (XSendEvent) change nothing.
    News handle(const XEvent& event);
    int screenWidth() const { return rootWidth_; }
    int screenHeight() const { return rootHeight_; }
    // Takes the grabs again and checks the saver's window when that is due. Gives the time
    // (on `nowMs`'s clock) by which it wants to be called again.
    uint32_t maintain(uint32_t nowMs);

    bool keyboardGrabbed() const { return keyboard_; }
    bool pointerGrabbed() const { return pointer_; }
    // What to show while another client has kept a grab from the program for more than a
    // moment (the guard that covered the screen before the saver came lets go of them
    // within a few milliseconds); empty while the program holds both.
    const std::string& notLocked() const { return notLocked_; }

  private:
    void takeGrabs(uint32_t nowMs);
    // What the grab requests answered (-1: not asked): the grabs held, and a refusal.
    void noteGrabs(int keyboard, int pointer, uint32_t nowMs);
    ::Window keyboardGrabWindow() const;
    void grabsLost();
    void keepOnTop();
    void keepFocus();
    void putBack(::Window window);
    void checkSaver(uint32_t nowMs);
    void placeInParent(::Window window);
    void makeGrabWindow();
    void renewGrabWindow();
    bool ours(::Window window) const;

    Display* display_;
    ::Window root_;
    ::Window saver_;
    // The keyboard's grab window: an input-only child of the saver that never has the
    // focus, so that the end of the grab always moves the focus and says so in an event.
    ::Window grabWindow_ = 0;
    std::unique_ptr<X11Overlay> overlay_;
    ::Window parent_; // the overlay, or the root where there is none
    std::unique_ptr<X11OtherScreens> otherScreens_;
    long rootMaskBefore_ = 0;
    int rootWidth_ = 0, rootHeight_ = 0;
    std::vector<::Window> popups_;
    std::vector<::Window> placed_; // pop-ups already put into the parent
    ::Window focusWindow_;
    bool held_ = false; // hold() ran: the saver is to be mapped and grabbing
    bool keyboard_ = false;
    bool pointer_ = false;
    bool warned_ = false;
    uint32_t nowMs_ = 0;
    uint32_t nextTryMs_ = 0;
    uint32_t nextCheckMs_ = 0;
    uint32_t refusedSinceMs_ = 0;
    bool refused_ = false;
    std::string notLocked_;
};

} // namespace backend::sdl
