// The guard's hold on the X screen while no saver window is up: both grabs, and an
// override-redirect window over every screen of the display, kept on top.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace guard {

class ScreenCover {
  public:
    // The cover goes as the grabs are let go: the saver's window is up by then.
    static constexpr bool kCoversUntilShown = false;

    ScreenCover() = default;
    ~ScreenCover();
    ScreenCover(const ScreenCover&) = delete;
    ScreenCover& operator=(const ScreenCover&) = delete;

    // Opens the display named by $DISPLAY; false (with the reason) when it cannot be
    // reached. A display lost later ends the guard with 1.
    bool Open(std::string& why);
    // The connection's descriptor, to wait on while the screen is covered (-1 while it is
    // not: nothing that comes then is of the guard's concern).
    int Fd() const;

    // Maps the cover over every screen and takes both grabs, trying for up to `tryMs`
    // while another client (a saver that just ended, whose grabs the server has not yet
    // let go) holds them. `black`: the cover is painted black; else it has no background,
    // so the screen keeps the picture it shows (the desktop that a saver without Clear
    // Screen then draws over) while no other client can draw on it.
    void Cover(bool black, int tryMs);
    bool Covered() const { return !windows_.empty(); }
    // The window that holds both grabs (on the display's default screen), or 0.
    ::Window GrabWindow() const { return windows_.empty() ? 0 : windows_.front(); }
    bool GrabsHeld() const { return keyboard_ && pointer_; }

    // Tries the grabs not held yet, once.
    void TryGrabs();
    // Handles what arrived on the connection: a window of another client that shows
    // above the cover is covered again.
    void HandleEvents();
    // Lets go of both grabs at once (the saver is waiting to take them).
    void LetGoOfGrabs();
    // Lets go of both grabs and takes the windows away; waits until the server has done it.
    void Release();

  private:
    void RaiseCover();

    Display* display_ = nullptr;
    std::vector<::Window> windows_; // one per screen, the default screen's first
    bool keyboard_ = false;
    bool pointer_ = false;
};

} // namespace guard
