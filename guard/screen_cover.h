// The guard's hold on the X screen while no saver window is up: both grabs, and an
// override-redirect window over every screen of the display, kept on top, whole and
// the size of its screen whatever other clients do to it.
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
    // reached. A connection that another client ends (XKillClient) is opened again, and
    // the cover with it; a display that cannot be reached again ends the guard with 1.
    bool Open(std::string& why);
    // The connection's descriptor, to wait on: events while the screen is covered, and the
    // end of the connection at any time.
    int Fd() const;

    // Maps the cover over every screen and takes both grabs, trying for up to `tryMs`
    // while another client (a saver that just ended, whose grabs the server has not yet
    // let go) holds them. `black`: the cover is painted black; else it has no background,
    // so the screen keeps the picture it shows (the desktop that a saver without Clear
    // Screen then draws over) while no other client can draw on it.
    void Cover(bool black, int tryMs);
    bool Covered() const { return !covers_.empty(); }
    // The window that holds both grabs (on the display's default screen), or 0.
    ::Window GrabWindow() const { return covers_.empty() ? 0 : covers_.front().window; }
    bool GrabsHeld() const { return keyboard_ && pointer_; }

    // Tries the grabs not held yet, once.
    void TryGrabs();
    // What no event tells of, made sure of again (while covered, once a second): both
    // grabs (the server's ungrab key ends them without a word) and the override-redirect
    // of the cover (which another client may clear).
    void Reassert();
    // Handles what arrived on the connection: a window of another client that shows
    // above the cover is covered again; a cover window destroyed, unmapped, reparented,
    // moved or resized by another client is put back; a screen that changed its size is
    // covered whole again; a lost connection is opened again.
    void HandleEvents();
    // Lets go of both grabs at once (the saver is waiting to take them).
    void LetGoOfGrabs();
    // Lets go of both grabs and takes the windows away; waits until the server has done it.
    void Release();

  private:
    // The cover of one X screen, and the size it must have.
    struct Piece {
        int screen;
        ::Window window;
        int width, height;
    };

    void MakeWindow(Piece& piece);
    void PutBack(Piece& piece);
    bool Whole(const Piece& piece, const XConfigureEvent& event) const;
    Piece* Find(::Window window);
    void RaiseCover();
    void CoverOnce(int tryMs);
    void Reconnect();

    Display* display_ = nullptr;
    std::vector<Piece> covers_; // one per screen, the default screen's first
    bool black_ = true;
    bool keyboard_ = false;
    bool pointer_ = false;
};

} // namespace guard
