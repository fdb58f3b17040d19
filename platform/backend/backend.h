// The seam between the platform and the machine.
//
// The platform (kernel, user, gdi, sound) reaches displays, input devices,
// the clock and audio only through this interface. Two implementations exist:
// `sdl` (real windows, input, audio; X11 desktop capture) and `headless`
// (memory framebuffers, a virtual clock, scripted input, recorded sound).
//
// Coordinates are pixels. Native windows are top-level only; child windows
// are the platform's own business and draw into their top-level window's
// framebuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace backend {

// 32-bit pixels 0x00RRGGBB, rows of `pitch` pixels (not bytes).
struct Framebuffer {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A line between two points in window pixels; display servers take 16-bit coordinates.
struct LineSegment {
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

using NativeWindowId = uint32_t; // 0 = none

struct NativeWindowSpec {
    int x = 0, y = 0, width = 0, height = 0; // screen position and size
    std::string title;                       // Windows-1252
    bool fullScreenTopmost = false;     // borderless, topmost, covering the screen, input grabbed
    bool startWithDesktopImage = false; // framebuffer starts as the desktop was before mapping
    bool visible = true;
};

enum class EventType {
    None,
    KeyDown,      // vk, repeat, modifiers
    KeyUp,        // vk, modifiers
    Text,         // text: Windows-1252 characters typed (already converted at the edge)
    MouseMove,    // x, y in window pixels (screenX/screenY also set)
    ButtonDown,   // button 1 left, 2 right, 3 middle; x, y
    ButtonUp,     // button; x, y
    FocusGained,  // window gained keyboard focus / activation
    FocusLost,    // window lost keyboard focus / activation
    CloseRequest, // the user asked the window manager to close the window
    Exposed,      // window contents need presenting again (contentsLost: drawing again)
    Resized,      // the window's size was changed from outside: width, height (contents lost)
    Quit,         // the session ends (or a headless script ran dry)
    LockNotice,   // text: what the screen must say while the saver cannot lock it, or
                  // empty once it can (another program held the keyboard)
};

enum Modifier : unsigned {
    ModShift = 1,
    ModCtrl = 2,
    ModAlt = 4,
};

struct Event {
    EventType type = EventType::None;
    NativeWindowId window = 0;
    int vk = 0;          // Windows virtual-key code
    bool repeat = false; // auto-repeat of a held key
    unsigned modifiers = 0;
    std::string text; // Windows-1252
    int x = 0, y = 0; // window-relative pixels
    int screenX = 0, screenY = 0;
    int button = 0;
    bool contentsLost = false; // Exposed: the framebuffer was made anew, draw it all again
    int width = 0, height = 0; // Resized: the new size
    uint32_t timeMs = 0;
};

// A window's picture for the desktop (taskbar, window switcher): 0xAARRGGBB pixels, row
// by row.
struct WindowIcon {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

struct AudioClip {
    int sampleRate = 0;
    int channels = 1;
    int bitsPerSample = 8; // 8: unsigned, 16: signed little-endian
    std::vector<uint8_t> samples;
    bool loop = false;
};

// Held for as long as an instance of the program claims its display through the
// display server's own one-owner mechanism (Backend::claimInstance).
struct InstanceClaim {
    virtual ~InstanceClaim() = default;
    bool held = false; // this instance got the claim
    long ownerPid = 0; // when not: the process that holds it, 0 when unknown
};

class Backend {
  public:
    virtual ~Backend() = default;

    // ---- screen and time
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    virtual uint32_t nowMs() = 0; // milliseconds since start
    // The monitors that the screen is made of, in the same coordinates, the primary one
    // first; empty when the backend cannot tell (the screen is then one monitor).
    virtual std::vector<PixelRect> monitors() { return {}; }

    // ---- native windows
    virtual NativeWindowId createWindow(const NativeWindowSpec& spec) = 0;
    virtual void destroyWindow(NativeWindowId id) = 0;
    virtual void setWindowTitle(NativeWindowId id, const std::string& title) = 0;
    virtual void moveWindow(NativeWindowId id, int x, int y, int width, int height) = 0;
    virtual void showWindow(NativeWindowId id, bool visible) = 0;
    virtual void raiseWindow(NativeWindowId id) = 0;
    // Optional: the picture the desktop shows for the window.
    virtual void setWindowIcon(NativeWindowId id, const WindowIcon& icon) { (void)id, (void)icon; }
    // The window's pixels; valid until the window is moved, resized or destroyed.
    virtual Framebuffer framebuffer(NativeWindowId id) = 0;
    // Shows the given parts of the framebuffer on the screen.
    virtual void present(NativeWindowId id, const std::vector<PixelRect>& changed) = 0;

    // ---- drawing by the display server (optional)
    // A window whose lines and fills the display server draws itself. The platform sends
    // them as drawing requests and leaves its framebuffer alone while nothing needs it; when
    // something does (a window of the program about to cover part of this one, a read of its
    // pixels, drawing that only the platform can do), it has the framebuffer brought up to date
    // from the screen with readBack and from then on draws into both. The framebuffer of such
    // a window is made on the first call of framebuffer(), so a window that is never read
    // holds no copy of its pixels in the program.
    virtual bool serverDraws(NativeWindowId id) {
        (void)id;
        return false;
    }
    // The size of the window's pixels, without making its framebuffer.
    virtual void windowSize(NativeWindowId id, int& width, int& height) {
        const Framebuffer pixels = framebuffer(id);
        width = pixels.width;
        height = pixels.height;
    }
    // One-pixel solid lines, each from (x0, y0) up to but not including (x1, y1), all in one
    // colour inside `clip` (window pixels), drawn by the server on the window in their order.
    // The platform hands over a run of lines of one colour and clip at a time. False when the
    // backend cannot draw them; the platform then draws and presents them itself.
    virtual bool serverLines(NativeWindowId id, const LineSegment* lines, size_t count,
                             const PixelRect& clip, uint32_t rgb) {
        (void)id, (void)lines, (void)count, (void)clip, (void)rgb;
        return false;
    }
    // A solid rectangle (inside the window) drawn by the server; false as for serverLines.
    virtual bool serverFill(NativeWindowId id, const PixelRect& rect, uint32_t rgb) {
        (void)id, (void)rect, (void)rgb;
        return false;
    }
    // Copies what the window shows on the screen into its framebuffer. False when the
    // screen cannot be read (the framebuffer is then left as it was).
    virtual bool readBack(NativeWindowId id) {
        (void)id;
        return false;
    }

    // ---- input
    // Waits for the next event until `deadlineMs` (on the backend's clock; UINT32_MAX means
    // no deadline). Returns false when the deadline passed with no event. The headless
    // backend advances its virtual clock to the deadline instead of sleeping.
    virtual bool waitEvent(Event& out, uint32_t deadlineMs) = 0;
    virtual void cursorPos(int& x, int& y) = 0;  // screen pixels
    virtual void setCursorPos(int x, int y) = 0; // already clipped by the caller
    virtual void showCursor(bool visible) = 0;
    // The native window that the desktop considers active when the program starts, as
    // far as the backend can tell; 0 when unknown or foreign.
    virtual NativeWindowId activeWindow() = 0;

    // ---- audio: no device means silence, never a failure
    virtual void playAudio(const AudioClip& clip) = 0; // replaces what plays
    virtual void stopAudio() = 0;
    virtual bool audioPlaying() = 0;

    // ---- one instance per desktop
    // Optional: claims the display for one instance of `module` with the display
    // server's own one-owner mechanism (on X11 a selection, owned for as long as the
    // claim lives), for when no lock file can be made. Null when the backend has no
    // such mechanism or cannot reach the display.
    virtual std::unique_ptr<InstanceClaim> claimInstance(const std::string& module) {
        (void)module;
        return nullptr;
    }

    // True for the backend that stands in when no display could be opened: the program
    // ends at its first wait and shows nothing, so there is no instance to lock out.
    virtual bool displayMissing() { return false; }
};

// The process-wide backend. The start-up installs it before WinMain runs, test support
// before a test; current() stops the program when none was installed.
Backend& current();
void install(std::unique_ptr<Backend> backend);
bool installed();

// Where the program's screen is. Normally it is the whole display. A program started by a
// screen-saver host (XScreenSaver, xsecurelock) draws into a window that the host made
// instead, and that window is then its screen: the first window that covers the screen is
// shown in it, follows its size, and ends (a close request) when the host destroys it. The
// program never maps, moves, raises, focuses or grabs a window it did not make.
struct DisplayTarget {
    enum class Kind {
        Screen,        // the whole display
        ForeignWindow, // an X window of another client, by its id
        RootWindow,    // the root window (or the desktop's virtual root)
        TryOutWindow,  // an ordinary resizable window of our own, for a try-out
    };
    Kind kind = Kind::Screen;
    unsigned long windowId = 0; // ForeignWindow
    // The program runs as the screen saver itself (`/s`): on a Wayland compositor that
    // offers overlay surfaces it covers the outputs natively instead of going through X11.
    bool saverRun = false;
};

// Creates the backend named by ZANDORINE_BACKEND: "x11" (or "sdl": SDL's windows, on X11 or
// through SDL's own Wayland support), "wayland" (the native one) or "headless". Unset, a
// saver run in a Wayland session ($WAYLAND_DISPLAY) takes the native Wayland backend when
// the compositor offers overlay surfaces, and everything else the SDL one. The headless
// backend has only a screen of its own and ignores other targets. When the
// display cannot be opened, the result for the whole display is a backend that ends the
// program at its first wait; for any other target it is null (the reason is on stderr).
std::unique_ptr<Backend> createFromEnvironment(const DisplayTarget& target = {});

// Whether a command line runs the screen saver itself: its first argument is /s, -s or s,
// compared whole and in either case, as the module compares it.
bool IsSaverRun(int argc, char** argv);

} // namespace backend
