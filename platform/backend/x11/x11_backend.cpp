// The X11 backend: each native window is an X window of our own on one connection, which
// one poll waits on with the platform's timers. The platform's framebuffer of a window is
// put on it with XPutImage where it changed. The saver window's lines and fills (and those
// of the window a host gives the hack) are drawn by the X server itself (serverLines,
// serverFill); its framebuffer is made only when the platform needs its pixels (readBack).
#include "backend/x11/x11_backend.h"

#include "backend/audio/sdl_audio.h"
#include "backend/common/ansi_text.h"
#include "backend/common/display_scale.h"
#include "backend/common/monotonic_clock.h"
#include "backend/x11/desktop_capture.h"
#include "backend/x11/first_present_trace.h"
#include "backend/x11/hosted_window.h"
#include "backend/x11/wait_set.h"
#include "backend/x11/x11_compose.h"
#include "backend/x11/x11_desktop_copy.h"
#include "backend/x11/x11_display_diagnosis.h"
#include "backend/x11/x11_drawing.h"
#include "backend/x11/x11_error_trap.h"
#include "backend/x11/x11_gone_window.h"
#include "backend/x11/x11_guard_handover.h"
#include "backend/x11/x11_instance_claim.h"
#include "backend/x11/x11_keys.h"
#include "backend/x11/x11_monitors.h"
#include "backend/x11/x11_output.h"
#include "backend/x11/x11_picture.h"
#include "backend/x11/x11_screen.h"
#include "backend/x11/x11_screen_guard.h"
#include "backend/x11/x11_synthetic_input.h"
#include "backend/x11/x11_window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <errno.h> // program_invocation_short_name
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace backend {

namespace {

using sdl::AnsiToUtf8;

// What every window of ours is told about.
constexpr long kWindowEvents = FocusChangeMask | EnterWindowMask | ExposureMask | ButtonPressMask |
                               ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                               KeyReleaseMask | StructureNotifyMask;

struct NativeWindow {
    ::Window xwindow = 0;
    bool topmost = false;
    bool visible = false;
    bool bypassing = false; // override-redirect set on it
    int width = 0, height = 0;
    // The framebuffer and its way to the screen; made on the first framebuffer() call,
    // gone after a resize.
    std::unique_ptr<sdl::X11Picture> picture;
    GC gc = nullptr;
    XIC ic = nullptr; // the input method's context, where keys compose
    // Lines and fills drawn by the X server (the saver window, the host's window).
    std::unique_ptr<sdl::X11Drawing> drawing;
    // The desktop as it was when the saver window came, kept by the server: put back where
    // another program's window showed over the saver, which has nothing of its own there.
    std::unique_ptr<sdl::X11DesktopCopy> desktop;
    // The copy is taken when the first line is drawn, while the window still shows the
    // desktop, and never once a fill covered the whole window (Clear Screen): then no
    // desktop shows anywhere and no copy is kept.
    bool copyDesktop = false;
    bool mappedExposed = false; // the exposures of its first mapping are over
    bool cleared = false;       // painted black all over: repairs paint black
    // The window the host gave us (or the try-out window): the program's screen.
    bool hosted = false;
    bool foreign = false;         // another client's: we never map, move, title or focus it
    bool captureContents = false; // the next framebuffer starts as the window shows now
    Visual* visual = nullptr;
    int depth = 0;
    // Drawn `scale` times as large on a high-density screen: the framebuffer keeps the
    // platform's size, the native window is that many times larger, and (x, y), its place
    // as the platform sees it, is at (screenX, screenY) on the screen.
    int scale = 1;
    int x = 0, y = 0;
    int screenX = 0, screenY = 0;
    bool gone = false; // another client destroyed its X window
};

// The write end of the pipe that a signal for the end of a host's hack writes to.
int gSignalPipe = -1;

void NoteEndSignal(int) {
    const int saved = errno;
    if (gSignalPipe >= 0) {
        const char byte = 1;
        (void)!write(gSignalPipe, &byte, 1);
    }
    errno = saved;
}

class X11Backend final : public Backend {
  public:
    X11Backend(std::unique_ptr<sdl::X11Screen> screen, sdl::HostedWindow hosted, int scale,
               bool endOnSignals);
    ~X11Backend() override;

    // At scale s the platform's screen is the screen in units of s x s pixels.
    int screenWidth() override { return screenBounds().width / scale_; }
    int screenHeight() override { return screenBounds().height / scale_; }
    std::vector<PixelRect> monitors() override;
    uint32_t nowMs() override { return sdl::MonotonicMs(); }

    NativeWindowId createWindow(const NativeWindowSpec& spec) override;
    void destroyWindow(NativeWindowId id) override;
    void setWindowTitle(NativeWindowId id, const std::string& title) override {
        if (NativeWindow* native = find(id); native && !native->foreign && !native->gone)
            setTitle(native->xwindow, title);
    }
    void moveWindow(NativeWindowId id, int x, int y, int width, int height) override;
    void setWindowIcon(NativeWindowId id, const WindowIcon& icon) override;
    void showWindow(NativeWindowId id, bool visible) override;
    void raiseWindow(NativeWindowId id) override;
    Framebuffer framebuffer(NativeWindowId id) override;
    void present(NativeWindowId id, const std::vector<PixelRect>& changed) override;
    bool serverDraws(NativeWindowId id) override {
        NativeWindow* native = find(id);
        return native && native->drawing;
    }
    void windowSize(NativeWindowId id, int& width, int& height) override {
        width = height = 0;
        if (NativeWindow* native = find(id)) {
            width = native->width;
            height = native->height;
        }
    }
    bool serverLines(NativeWindowId id, const LineSegment* lines, size_t count,
                     const PixelRect& clip, uint32_t rgb) override;
    bool serverFill(NativeWindowId id, const PixelRect& rect, uint32_t rgb) override;
    bool readBack(NativeWindowId id) override;

    bool waitEvent(Event& out, uint32_t deadlineMs) override;
    void cursorPos(int& x, int& y) override {
        x = y = 0;
        screen_->pointer(x, y);
        x = sdl::ToLogical(x, 0, 0, scale_);
        y = sdl::ToLogical(y, 0, 0, scale_);
    }
    void setCursorPos(int x, int y) override {
        XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0,
                     sdl::ToScreen(x, 0, 0, scale_), sdl::ToScreen(y, 0, 0, scale_));
        XFlush(display_);
    }
    void showCursor(bool visible) override;
    NativeWindowId activeWindow() override { return focused_; }

    void playAudio(const AudioClip& clip) override { audio_.play(clip); }
    void stopAudio() override { audio_.stop(); }
    bool audioPlaying() override { return audio_.playing(); }

    std::unique_ptr<InstanceClaim> claimInstance(const std::string& module) override {
        return sdl::ClaimX11Instance(module);
    }

    Display* display() const { return display_; }
    ::Window xwindowOf(NativeWindowId id) {
        NativeWindow* native = find(id);
        return native ? native->xwindow : 0;
    }

  private:
    // The window found last is remembered: the drawing of a tick asks for the same one
    // each time. (A map's elements stay where they are until they are erased.)
    NativeWindow* find(NativeWindowId id) {
        if (id == foundId_ && id) return found_;
        auto it = windows_.find(id);
        if (it == windows_.end()) return nullptr;
        foundId_ = id;
        found_ = &it->second;
        return found_;
    }
    void forget(NativeWindowId id) {
        windows_.erase(id);
        if (id == foundId_) foundId_ = 0, found_ = nullptr;
    }
    NativeWindowId idOf(::Window xwindow) const {
        for (const auto& [id, native] : windows_)
            if (native.xwindow == xwindow && !native.gone) return id;
        return 0;
    }
    PixelRect displayBounds();
    PixelRect screenBounds();
    ::Window makeWindow(int x, int y, int width, int height, const std::string& title, bool topmost,
                        bool resizable);
    void setTitle(::Window xwindow, const std::string& title);
    void setSizeHints(::Window xwindow, int x, int y, int width, int height, bool resizable);
    NativeWindowId adoptHostedWindow();
    void bypassWindowManager(NativeWindow& native);
    void mapAndWait(::Window xwindow);
    bool prepareHold(NativeWindowId id, NativeWindow& native);
    bool replaceSaverWindow();
    void releaseScreen();
    void updatePopups();
    void coverScreen(int width, int height);
    void focus(NativeWindow& native);
    void activate(NativeWindow& native);
    bool noticeDestroyed(const XEvent& event);
    void focusTopmostVisible();
    bool topmostVisible() const;
    void raiseInOrder(NativeWindowId id);
    NativeWindow* drawable(NativeWindowId id);
    void drawOnServer(NativeWindow& native);
    void restoreDesktop(const XEvent& event);
    void clearedAllOver(NativeWindow& native);
    void flushDrawing();
    void copyDesktop(NativeWindow& native);
    void fillFromDesktop(NativeWindowId id, int x, int y);
    void handle(XEvent& event);
    void translateKey(XKeyEvent& key, NativeWindowId window);
    void translatePointer(const XEvent& event, NativeWindowId window);
    void setUpKeyboard();
    void makeInputContext(NativeWindow& native);
    NativeWindowId keyTarget() const {
        if (focused_) return focused_;
        return stacking_.empty() ? 0 : stacking_.back();
    }
    Event& queue(EventType type, NativeWindowId window) {
        Event& event = pending_.emplace_back();
        event.type = type;
        event.window = window;
        event.timeMs = nowMs();
        return event;
    }

    std::unique_ptr<sdl::X11Screen> screen_; // owns the one connection
    Display* display_;
    Atom wmProtocols_, wmDelete_, netWmPing_;
    std::map<NativeWindowId, NativeWindow> windows_;
    NativeWindowId foundId_ = 0;
    NativeWindow* found_ = nullptr;
    std::vector<NativeWindowId> stacking_; // bottom to top, as we asked for it
    NativeWindowId nextId_ = 1;
    NativeWindowId focused_ = 0;
    std::deque<Event> pending_;
    // Every writer of the connection; the drawing's requests go into its queue.
    sdl::X11Output output_;
    bool desktopCopiesDue_ = false; // a window waits for its first line to copy the desktop
    // The one wait: the X connection and whatever else the backend watches.
    sdl::WaitSet waits_;
    bool connectionReadable_ = false; // the last poll found input on the connection
    sdl::AudioOutput audio_;
    // The host's window until the program's first window covering the screen takes it.
    sdl::HostedWindow hosted_;
    NativeWindowId hostedId_ = 0;
    // While the saver window is shown: its grabs, stacking and focus.
    std::unique_ptr<sdl::X11ScreenGuard> guard_;
    NativeWindowId guarded_ = 0;
    std::string lockNotice_; // what the screen says while it cannot be locked
    // The keyboard is looked at when the first key comes: Num Lock's modifier, detectable
    // auto-repeat, and whether keys compose (an input method only then).
    bool keyboardReady_ = false;
    unsigned numLockMask_ = Mod2Mask;
    XIM im_ = nullptr;
    sdl::KeyTracker keys_;
    // The last pointer position told, per window: the same again is no motion.
    NativeWindowId pointerWindow_ = 0;
    int pointerX_ = INT_MIN, pointerY_ = INT_MIN;
    bool cursorHidden_ = false;
    Cursor blankCursor_ = 0;
    // The platform's unit in screen pixels, and the size of every window but the saver's
    // (1 in a host's window).
    int scale_ = 1;
    int signalPipe_[2] = {-1, -1};
};

X11Backend::X11Backend(std::unique_ptr<sdl::X11Screen> screen, sdl::HostedWindow hosted, int scale,
                       bool endOnSignals)
    : screen_(std::move(screen)), display_(screen_->display()), output_(display_), hosted_(hosted),
      scale_(scale) {
    Atom atoms[3];
    char* names[] = {const_cast<char*>("WM_PROTOCOLS"), const_cast<char*>("WM_DELETE_WINDOW"),
                     const_cast<char*>("_NET_WM_PING")};
    XInternAtoms(display_, names, 3, False, atoms);
    wmProtocols_ = atoms[0];
    wmDelete_ = atoms[1];
    netWmPing_ = atoms[2];
    waits_.add(ConnectionNumber(display_), [this] { connectionReadable_ = true; });
    if (endOnSignals && pipe2(signalPipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
        // A host ends its hack with SIGTERM (or the user with ^C): the end of the run.
        gSignalPipe = signalPipe_[1];
        struct sigaction action {};
        action.sa_handler = NoteEndSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        waits_.add(signalPipe_[0], [this] {
            char bytes[16];
            if (read(signalPipe_[0], bytes, sizeof bytes) > 0) queue(EventType::Quit, 0);
        });
    }
    if (hosted_.tryOut) {
        hosted_.width = 640;
        hosted_.height = 480;
        hosted_.xwindow = makeWindow(0, 0, hosted_.width, hosted_.height, "Zandorine", false, true);
        hosted_.visual = DefaultVisual(display_, DefaultScreen(display_));
        hosted_.depth = DefaultDepth(display_, DefaultScreen(display_));
    }
}

X11Backend::~X11Backend() {
    // The program is ending: from here a SIGTERM ends it at once.
    if (signalPipe_[0] >= 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        gSignalPipe = -1;
        close(signalPipe_[0]);
        close(signalPipe_[1]);
    }
    guard_.reset();
    for (auto& [id, native] : windows_) {
        native.drawing.reset();
        native.desktop.reset();
        native.picture.reset();
        if (native.ic) XDestroyIC(native.ic);
        if (native.gc) XFreeGC(display_, native.gc);
        if (!native.foreign && !native.gone) XDestroyWindow(display_, native.xwindow);
    }
    windows_.clear();
    foundId_ = 0;
    found_ = nullptr;
    if (hosted_.tryOut && hosted_.xwindow)
        XDestroyWindow(display_, hosted_.xwindow); // never adopted
    if (im_) XCloseIM(im_);
    if (blankCursor_) XFreeCursor(display_, blankCursor_);
    XFlush(display_);
}

// The whole X screen, every monitor of it.
PixelRect X11Backend::displayBounds() {
    PixelRect bounds{0, 0, DisplayWidth(display_, DefaultScreen(display_)),
                     DisplayHeight(display_, DefaultScreen(display_))};
    screen_->size(bounds.width, bounds.height);
    return bounds;
}

// The program's screen: the display, or the window the host gave us.
PixelRect X11Backend::screenBounds() {
    if (hostedId_)
        if (NativeWindow* native = find(hostedId_)) return {0, 0, native->width, native->height};
    if (hosted_.xwindow) return {0, 0, hosted_.width, hosted_.height};
    return displayBounds();
}

void X11Backend::setTitle(::Window xwindow, const std::string& title) {
    const std::string utf8 = AnsiToUtf8(title);
    static Atom netWmName = XInternAtom(display_, "_NET_WM_NAME", False);
    static Atom utf8String = XInternAtom(display_, "UTF8_STRING", False);
    XChangeProperty(display_, xwindow, netWmName, utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
    // The old property for window managers that know no other, in Latin-1 as it must be.
    XChangeProperty(display_, xwindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

// Where the program put the window; a window of fixed size says so, so that a window
// manager neither offers to resize it nor fits it to a monitor.
void X11Backend::setSizeHints(::Window xwindow, int x, int y, int width, int height,
                              bool resizable) {
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    if (!resizable) {
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = width;
        hints.min_height = hints.max_height = height;
    }
    XSetWMNormalHints(display_, xwindow, &hints);
}

// A window of ours, unmapped, with what window managers and desktops read of it. The
// platform draws its own caption and frame, so no window but the resizable try-out window
// asks for the window manager's decorations. The saver window asks to bypass a compositor,
// which would otherwise copy every frame once more.
::Window X11Backend::makeWindow(int x, int y, int width, int height, const std::string& title,
                                bool topmost, bool resizable) {
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(display_, screen);
    attributes.event_mask = kWindowEvents;
    attributes.cursor = cursorHidden_ ? blankCursor_ : None;
    const ::Window xwindow = XCreateWindow(
        display_, RootWindow(display_, screen), x, y, unsigned(width), unsigned(height), 0,
        DefaultDepth(display_, screen), InputOutput, DefaultVisual(display_, screen),
        CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask | CWCursor, &attributes);
    setTitle(xwindow, title);
    setSizeHints(xwindow, x, y, width, height, resizable);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(display_, xwindow, &wmHints);
    // The class is the name the program was started by ("zandrin"), not the file that runs
    // the module (zandrin-saver).
    XClassHint classHint{program_invocation_short_name, program_invocation_short_name};
    XSetClassHint(display_, xwindow, &classHint);
    Atom protocols[] = {wmDelete_, netWmPing_};
    XSetWMProtocols(display_, xwindow, protocols, 2);

    static const char* const kNames[] = {"_NET_WM_PID",
                                         "_NET_WM_WINDOW_TYPE",
                                         "_NET_WM_WINDOW_TYPE_NORMAL",
                                         "_MOTIF_WM_HINTS",
                                         "_NET_WM_STATE",
                                         "_NET_WM_STATE_ABOVE",
                                         "_NET_WM_STATE_SKIP_TASKBAR",
                                         "_NET_WM_BYPASS_COMPOSITOR"};
    static Atom atoms[8];
    static bool known = false;
    if (!known) {
        XInternAtoms(display_, const_cast<char**>(kNames), 8, False, atoms);
        known = true;
    }
    const long pid = getpid();
    XChangeProperty(display_, xwindow, atoms[0], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(display_, xwindow, atoms[1], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms[2]), 1);
    if (!resizable) {
        // flags: decorations given; decorations: none.
        const long motif[5] = {2, 0, 0, 0, 0};
        XChangeProperty(display_, xwindow, atoms[3], atoms[3], 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motif), 5);
    }
    if (topmost) {
        const Atom state[2] = {atoms[5], atoms[6]};
        XChangeProperty(display_, xwindow, atoms[4], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
        const long bypass = 1;
        XChangeProperty(display_, xwindow, atoms[7], XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&bypass), 1);
    }
    return xwindow;
}

NativeWindowId X11Backend::adoptHostedWindow() {
    const NativeWindowId id = nextId_++;
    NativeWindow& native = windows_[id];
    native.xwindow = hosted_.xwindow;
    native.hosted = true;
    native.foreign = hosted_.foreign;
    native.width = hosted_.width;
    native.height = hosted_.height;
    native.visual = hosted_.visual;
    native.depth = hosted_.depth;
    // The host's window is already on the screen, or will be when the host maps it.
    native.visible = hosted_.foreign;
    native.captureContents = hosted_.foreign;
    // The server draws on the host's window as on the saver's; its framebuffer is read
    // from the window when it is needed.
    drawOnServer(native);
    if (native.drawing) native.captureContents = false;
    if (!native.foreign) makeInputContext(native);
    stacking_.push_back(id);
    hostedId_ = id;
    hosted_ = {};
    return id;
}

NativeWindowId X11Backend::createWindow(const NativeWindowSpec& spec) {
    if (spec.width <= 0 || spec.height <= 0) return 0;
    if (hosted_.xwindow && spec.x <= 0 && spec.y <= 0 && spec.x + spec.width >= screenWidth() &&
        spec.y + spec.height >= screenHeight()) {
        const NativeWindowId id = adoptHostedWindow();
        if (spec.visible) showWindow(id, true);
        return id;
    }
    // The saver window keeps one screen pixel per pixel, and covers the whole screen in
    // them; the others stand at their place in the platform's units, at their size.
    const int scale = spec.fullScreenTopmost ? 1 : scale_;
    int screenX = sdl::ToScreen(spec.x, 0, 0, scale_),
        screenY = sdl::ToScreen(spec.y, 0, 0, scale_);
    int width = spec.width * scale, height = spec.height * scale;
    if (spec.fullScreenTopmost && scale_ > 1) {
        const PixelRect all = displayBounds();
        screenX = all.x;
        screenY = all.y;
        width = all.width;
        height = all.height;
    }
    const ::Window xwindow =
        makeWindow(screenX, screenY, width, height, spec.title, spec.fullScreenTopmost, false);
    if (!xwindow) return 0;

    const NativeWindowId id = nextId_++;
    NativeWindow& native = windows_[id];
    native.xwindow = xwindow;
    native.topmost = spec.fullScreenTopmost;
    native.width = width / scale;
    native.height = height / scale;
    native.scale = scale;
    native.x = spec.x;
    native.y = spec.y;
    native.screenX = screenX;
    native.screenY = screenY;
    native.visual = DefaultVisual(display_, DefaultScreen(display_));
    native.depth = DefaultDepth(display_, DefaultScreen(display_));
    stacking_.push_back(id);
    makeInputContext(native);
    if (spec.fullScreenTopmost) {
        // The X server draws this window's lines and fills, and with no background of its
        // own the window shows the screen as it was until it is drawn on: the desktop, with
        // nothing read or copied. Its framebuffer is read back from the screen if needed.
        drawOnServer(native);
        if (native.drawing) native.copyDesktop = desktopCopiesDue_ = true;
    }

    // The window is still unmapped: what the server shows at its place is the
    // desktop, which is what the framebuffer starts with.
    if (spec.startWithDesktopImage && !native.drawing) fillFromDesktop(id, screenX, screenY);
    if (spec.visible) showWindow(id, true);
    return id;
}

void X11Backend::fillFromDesktop(NativeWindowId id, int x, int y) {
    const Framebuffer target = framebuffer(id);
    if (!target.pixels) return;
    if (sdl::CaptureDesktop(display_, x, y, target)) return;
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr,
                     "zandorine: the desktop image cannot be read here; starting on black\n");
    }
    for (int row = 0; row < target.height; ++row)
        std::fill_n(target.pixels + static_cast<size_t>(row) * target.pitch, target.width, 0u);
}

void X11Backend::destroyWindow(NativeWindowId id) {
    NativeWindow* native = find(id);
    if (!native) return;
    const bool hadFocus = focused_ == id;
    if (id == guarded_) releaseScreen();
    std::erase(stacking_, id);
    updatePopups(); // before the window goes, so its unmapping is no surprise
    native->drawing.reset();
    native->desktop.reset();
    native->picture.reset();
    if (native->ic) XDestroyIC(native->ic);
    if (native->gc) XFreeGC(display_, native->gc);
    if (!native->foreign && !native->gone) {
        sdl::X11ErrorTrap trap(display_); // another client may have destroyed it meanwhile
        XDestroyWindow(display_, native->xwindow);
    }
    if (id == hostedId_) hostedId_ = 0;
    if (pointerWindow_ == id) pointerWindow_ = 0;
    forget(id);
    std::erase_if(pending_, [id](const Event& event) { return event.window == id; });
    if (hadFocus) focused_ = 0;
    // As a window manager would, hand the keyboard to the window below (the saver
    // window after its password prompt, which then grabs input again).
    if (hadFocus || focused_ == 0) focusTopmostVisible();
    XFlush(display_);
}

void X11Backend::moveWindow(NativeWindowId id, int x, int y, int width, int height) {
    NativeWindow* native = find(id);
    if (!native || native->gone || width <= 0 || height <= 0) return;
    // The host (or, for the try-out window, the user) decides where the screen is.
    if (native->hosted) return;
    const int scale = native->scale;
    // A doubled window moves twice as far on the screen as the platform moved it.
    native->screenX = sdl::ToScreen(x, native->x, native->screenX, scale);
    native->screenY = sdl::ToScreen(y, native->y, native->screenY, scale);
    native->x = x;
    native->y = y;
    const bool resized = width != native->width || height != native->height;
    if (resized) {
        native->width = width;
        native->height = height;
        native->picture.reset();
    }
    setSizeHints(native->xwindow, native->screenX, native->screenY, width * scale, height * scale,
                 false);
    XMoveResizeWindow(display_, native->xwindow, native->screenX, native->screenY,
                      unsigned(width * scale), unsigned(height * scale));
}

// The window manager shows the picture as _NET_WM_ICON: width, height, then the pixels,
// each in a long.
void X11Backend::setWindowIcon(NativeWindowId id, const WindowIcon& icon) {
    NativeWindow* native = find(id);
    if (!native || native->foreign || native->gone || icon.width <= 0 || icon.height <= 0 ||
        icon.argb.size() < static_cast<size_t>(icon.width) * icon.height)
        return;
    std::vector<long> data;
    data.reserve(2 + icon.argb.size());
    data.push_back(icon.width);
    data.push_back(icon.height);
    for (size_t i = 0; i < static_cast<size_t>(icon.width) * icon.height; ++i)
        data.push_back(static_cast<long>(icon.argb[i]));
    static Atom netWmIcon = XInternAtom(display_, "_NET_WM_ICON", False);
    XChangeProperty(display_, native->xwindow, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

// Maps a window and waits (a second at most) until the server says it is mapped: only a
// mapped window can take the focus and the grabs. The events stay queued for the loop.
void X11Backend::mapAndWait(::Window xwindow) {
    XMapRaised(display_, xwindow);
    struct Watch {
        ::Window window;
        bool mapped;
    } watch{xwindow, false};
    auto seen = [](Display*, XEvent* event, XPointer arg) -> Bool {
        auto* w = reinterpret_cast<Watch*>(arg);
        if (event->type == MapNotify && event->xmap.window == w->window) w->mapped = true;
        if (event->type == DestroyNotify && event->xdestroywindow.window == w->window)
            w->mapped = true; // no use waiting
        return False;
    };
    const uint32_t until = nowMs() + 1000;
    for (;;) {
        XEvent unused;
        XCheckIfEvent(display_, &unused, seen, reinterpret_cast<XPointer>(&watch));
        if (watch.mapped) return;
        const int32_t left = static_cast<int32_t>(until - nowMs());
        if (left <= 0) return;
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        poll(&fd, 1, left);
    }
}

void X11Backend::showWindow(NativeWindowId id, bool visible) {
    NativeWindow* native = find(id);
    if (!native || native->visible == visible) return;
    native->visible = visible;
    if (native->foreign || native->gone) return;
    if (native->hosted) {
        // The try-out window: shown as any ordinary window, left to the window manager.
        if (visible)
            mapAndWait(native->xwindow);
        else
            XWithdrawWindow(display_, native->xwindow, DefaultScreen(display_));
        XFlush(display_);
        return;
    }
    if (!visible) {
        if (id == guarded_) releaseScreen();
        updatePopups();
        XWithdrawWindow(display_, native->xwindow, DefaultScreen(display_));
        if (focused_ == id) {
            focused_ = 0;
            focusTopmostVisible();
        }
        XFlush(display_);
        return;
    }
    raiseInOrder(id);
    const bool holding = native->topmost && prepareHold(id, *native);
    updatePopups(); // before the window maps, so the guard knows it for one of ours
    bypassWindowManager(*native);
    mapAndWait(native->xwindow);
    activate(*native);
    focus(*native);
    if (holding) {
        guard_->hold(nowMs());
        // Only now, with the saver's window mapped where it shows, may the guard's cover go.
        sdl::TakeScreenFromGuard(display_, native->xwindow);
    }
    XFlush(display_);
}

// The saver window, and each window shown while it covers the screen (its password
// prompt, a notice, a message box), bypass the window manager, as a screen locker's
// windows do: a window manager would fit the saver to one monitor, keep its panels and
// its own "above" windows over it, and place and stack the prompt as it likes. Ours
// cover the whole X screen at the place the program gives them, and the screen guard
// alone keeps them on top. Other windows (the setup dialog) stay the window manager's.
void X11Backend::bypassWindowManager(NativeWindow& native) {
    const bool bypass = topmostVisible();
    if (native.bypassing == bypass) return;
    native.bypassing = bypass;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = bypass ? True : False;
    XChangeWindowAttributes(display_, native.xwindow, CWOverrideRedirect, &attributes);
}

// The saver window holds the X screen from its mapping until it is hidden or destroyed.
// The fail-closed guard lets go of the screen once the window shows (see showWindow).
bool X11Backend::prepareHold(NativeWindowId id, NativeWindow& native) {
    guard_.reset();
    guard_ = std::make_unique<sdl::X11ScreenGuard>(display_, native.xwindow);
    guarded_ = id;
    return true;
}

// Another client destroyed the saver's window: a new one takes its place at once, under
// the same id, so the platform's window goes on as it was; it paints itself anew.
bool X11Backend::replaceSaverWindow() {
    NativeWindow* native = find(guarded_);
    if (!native) return false;
    const ::Window xwindow = makeWindow(0, 0, native->width, native->height, "", true, false);
    if (!xwindow) return false;
    if (native->ic) XDestroyIC(native->ic);
    native->ic = nullptr;
    if (native->gc) XFreeGC(display_, native->gc);
    native->gc = nullptr;
    native->xwindow = xwindow;
    native->picture.reset();
    native->mappedExposed = false;
    native->bypassing = false;
    makeInputContext(*native);
    if (native->drawing) {
        native->drawing = std::make_unique<sdl::X11Drawing>(output_.queue(), xwindow);
        if (native->cleared)
            XSetWindowBackground(display_, xwindow, BlackPixel(display_, DefaultScreen(display_)));
    }
    if (native->desktop) native->desktop->setWindow(xwindow);
    bypassWindowManager(*native);
    guard_->adoptSaver(xwindow);
    mapAndWait(xwindow);
    focus(*native);
    guard_->hold(nowMs());
    updatePopups();
    XFlush(display_);
    return true;
}

void X11Backend::releaseScreen() {
    guard_.reset();
    guarded_ = 0;
}

// Tells the guard which of our windows stand above the saver, in their order.
void X11Backend::updatePopups() {
    if (!guard_) return;
    std::vector<::Window> popups;
    for (NativeWindowId id : stacking_) {
        NativeWindow* native = find(id);
        if (id != guarded_ && native && native->visible && !native->gone)
            popups.push_back(native->xwindow);
    }
    guard_->setPopups(std::move(popups));
}

// The screen changed its size: the full-screen windows follow, black where nothing is
// drawn yet. Their old framebuffers are gone: the caller tells the platform at once.
void X11Backend::coverScreen(int width, int height) {
    for (auto& [id, native] : windows_) {
        if (!native.topmost || native.gone || width <= 0 || height <= 0) continue;
        XMoveResizeWindow(display_, native.xwindow, 0, 0, unsigned(width), unsigned(height));
        native.width = width;
        native.height = height;
        native.picture.reset();
        XSetWindowBackground(display_, native.xwindow,
                             BlackPixel(display_, DefaultScreen(display_)));
        XClearWindow(display_, native.xwindow);
        if (!native.cleared) XSetWindowBackgroundPixmap(display_, native.xwindow, None);
    }
}

bool X11Backend::topmostVisible() const {
    for (const auto& [id, other] : windows_)
        if (other.topmost && other.visible) return true;
    return false;
}

void X11Backend::raiseWindow(NativeWindowId id) {
    NativeWindow* native = find(id);
    if (!native || native->hosted || native->gone) return;
    raiseInOrder(id);
    updatePopups();
    XRaiseWindow(display_, native->xwindow);
    if (native->visible) {
        activate(*native);
        focus(*native);
    }
    XFlush(display_);
}

void X11Backend::raiseInOrder(NativeWindowId id) {
    std::erase(stacking_, id);
    stacking_.push_back(id);
}

// Asks the window manager to make a managed window the active one (raised, with the
// keyboard), as a program does on its own request.
void X11Backend::activate(NativeWindow& native) {
    if (native.bypassing || native.hosted || native.gone) return;
    static Atom netActiveWindow = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = native.xwindow;
    event.xclient.message_type = netActiveWindow;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

void X11Backend::focus(NativeWindow& native) {
    if (native.hosted || native.gone) return; // the host's business
    sdl::FocusWindow(display_, native.xwindow);
    if (guard_) guard_->setFocusWindow(native.xwindow);
}

void X11Backend::focusTopmostVisible() {
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        NativeWindow* native = find(*it);
        if (native && native->visible) {
            focus(*native);
            return;
        }
    }
}

void X11Backend::showCursor(bool visible) {
    if (cursorHidden_ == !visible) return;
    cursorHidden_ = !visible;
    if (cursorHidden_ && !blankCursor_) {
        static const char empty[1] = {0};
        const Pixmap bitmap =
            XCreateBitmapFromData(display_, DefaultRootWindow(display_), empty, 1, 1);
        XColor black{};
        blankCursor_ = XCreatePixmapCursor(display_, bitmap, bitmap, &black, &black, 0, 0);
        XFreePixmap(display_, bitmap);
    }
    for (auto& [id, native] : windows_) {
        if (native.foreign || native.gone) continue;
        if (cursorHidden_)
            XDefineCursor(display_, native.xwindow, blankCursor_);
        else
            XUndefineCursor(display_, native.xwindow);
    }
    if (hosted_.tryOut && hosted_.xwindow) {
        if (cursorHidden_)
            XDefineCursor(display_, hosted_.xwindow, blankCursor_);
        else
            XUndefineCursor(display_, hosted_.xwindow);
    }
    XFlush(display_);
}

Framebuffer X11Backend::framebuffer(NativeWindowId id) {
    NativeWindow* native = find(id);
    if (!native || native->width <= 0 || native->height <= 0) return {};
    if (!native->picture) {
        native->picture = std::make_unique<sdl::X11Picture>(
            display_, native->visual, native->depth, native->width, native->height, native->scale);
        if (!native->picture->valid()) {
            native->picture.reset();
            return {};
        }
        if (native->captureContents) {
            // The host's window as it shows now (the desktop under -root, what an earlier
            // size showed): the picture that the saver draws over when Clear Screen is off.
            native->captureContents = false;
            sdl::CaptureWindow(display_, native->xwindow, 0, 0, native->picture->framebuffer());
        }
    }
    return native->picture->framebuffer();
}

void X11Backend::present(NativeWindowId id, const std::vector<PixelRect>& changed) {
    NativeWindow* native = find(id);
    if (!native || native->gone || !native->picture) return;
    if (!native->gc) native->gc = XCreateGC(display_, native->xwindow, 0, nullptr);
    native->picture->put(native->xwindow, native->gc, changed);
    sdl::NoteFirstPresent();
}

// The monitors in the platform's units; none in a host's window, which is all the
// program's screen.
std::vector<PixelRect> X11Backend::monitors() {
    std::vector<PixelRect> monitors;
    if (hostedId_ || hosted_.xwindow) return monitors;
    for (const PixelRect& monitor : sdl::QueryMonitors(display_))
        monitors.push_back(sdl::ToPlatform(monitor, scale_));
    return monitors;
}

// A window whose drawing the X server can show: one that draws on the server and is
// mapped (an unmapped window keeps nothing the server draws).
NativeWindow* X11Backend::drawable(NativeWindowId id) {
    NativeWindow* native = find(id);
    // (The saver's and the host's windows, which are drawn on the server, are never scaled.)
    return native && native->drawing && native->visible && native->scale == 1 && !native->gone
               ? native
               : nullptr;
}

bool X11Backend::serverLines(NativeWindowId id, const LineSegment* lines, size_t count,
                             const PixelRect& clip, uint32_t rgb) {
    NativeWindow* native = drawable(id);
    if (!native) return false;
    copyDesktop(*native);
    return native->drawing->lines(lines, count, clip, rgb);
}

bool X11Backend::serverFill(NativeWindowId id, const PixelRect& rect, uint32_t rgb) {
    NativeWindow* native = drawable(id);
    if (!native || !native->drawing->fill(rect, rgb)) return false;
    if (rect.x <= 0 && rect.y <= 0 && rect.x + rect.width >= native->width &&
        rect.y + rect.height >= native->height) {
        native->copyDesktop = false;
        native->desktop.reset();
        if (rgb == 0) clearedAllOver(*native);
    }
    return true;
}

// A window painted black all over (the saver's cleared screen): what the server repairs
// of it, after another client unmapped or reparented it say, it paints black too.
void X11Backend::clearedAllOver(NativeWindow& native) {
    if (native.cleared) return;
    native.cleared = true;
    XSetWindowBackground(display_, native.xwindow, BlackPixel(display_, DefaultScreen(display_)));
}

// An exposed part of a server-drawn window whose pixels nothing kept (another program's
// window was over it) shows the desktop again, not that window's picture; the platform
// then shows what it kept in memory there, or paints the window again, over it.
void X11Backend::restoreDesktop(const XEvent& event) {
    if (event.type != Expose) return;
    for (auto& [id, native] : windows_) {
        if (!native.drawing || native.xwindow != event.xexpose.window) continue;
        // The window's first exposure shows the desktop anyway, and what the platform drew
        // before it was seen must stay.
        if (!native.mappedExposed) {
            native.mappedExposed = event.xexpose.count == 0;
            continue;
        }
        if (native.desktop)
            native.desktop->restore(event.xexpose.x, event.xexpose.y, event.xexpose.width,
                                    event.xexpose.height);
    }
}

void X11Backend::drawOnServer(NativeWindow& native) {
    if (!sdl::X11Drawing::DirectColour(display_, native.xwindow)) return;
    native.drawing = std::make_unique<sdl::X11Drawing>(output_.queue(), native.xwindow);
}

bool X11Backend::readBack(NativeWindowId id) {
    NativeWindow* native = drawable(id);
    if (!native) return false;
    const Framebuffer target = framebuffer(id);
    // The reply comes after everything sent before it has been drawn.
    return target.pixels &&
           sdl::ReadPixels(display_, native->xwindow, 0, 0, target.width, target.height, target);
}

// The desktop is copied while the window still shows it, before its first line; the copy
// is sent before the program sleeps for its first tick, so the server makes it then.
void X11Backend::copyDesktop(NativeWindow& native) {
    if (!native.copyDesktop) return;
    native.copyDesktop = false;
    native.desktop = std::make_unique<sdl::X11DesktopCopy>(display_, native.xwindow, native.width,
                                                           native.height);
}

void X11Backend::flushDrawing() {
    if (desktopCopiesDue_) {
        desktopCopiesDue_ = false;
        for (auto& [id, native] : windows_) {
            if (native.copyDesktop && native.visible) copyDesktop(native);
            desktopCopiesDue_ = desktopCopiesDue_ || native.copyDesktop;
        }
    }
    output_.send();
}

// The keyboard, looked at once the first key comes rather than before the first picture:
// which modifier Num Lock is, auto-repeat that sends no releases between its presses,
// and an input method only where a key composes.
void X11Backend::setUpKeyboard() {
    keyboardReady_ = true;
    if (XModifierKeymap* map = XGetModifierMapping(display_)) {
        const KeyCode numLock = XKeysymToKeycode(display_, XK_Num_Lock);
        for (int modifier = 0; modifier < 8 && numLock; ++modifier)
            for (int k = 0; k < map->max_keypermod; ++k)
                if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                    numLockMask_ = 1u << modifier;
        XFreeModifiermap(map);
    }
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    if (!sdl::KeyboardComposes(display_)) return;
    // The input method reads the compose table of the user's locale.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    XSetLocaleModifiers("");
    im_ = XOpenIM(display_, nullptr, nullptr, nullptr);
    std::setlocale(LC_ALL, before.c_str());
    if (!im_) return;
    for (auto& [id, native] : windows_)
        makeInputContext(native);
}

void X11Backend::makeInputContext(NativeWindow& native) {
    if (!im_ || native.ic || native.foreign || native.gone) return;
    native.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                          native.xwindow, XNFocusWindow, native.xwindow, nullptr);
    if (native.ic) XSetICFocus(native.ic);
}

void X11Backend::translateKey(XKeyEvent& key, NativeWindowId window) {
    const KeySym base = XLookupKeysym(&key, 0);
    const KeySym shifted = XLookupKeysym(&key, 1);
    const bool numLock = (key.state & numLockMask_) != 0;
    const int vk = sdl::VirtualKeyOf(base, shifted, key.keycode, numLock);
    const NativeWindowId target = keyTarget();
    if (!target) return;
    if (key.type == KeyRelease) {
        if (!keys_.release(key.keycode)) return;
        Event& up = queue(EventType::KeyUp, target);
        up.vk = vk;
        up.modifiers = sdl::ModifiersOf(key.state, vk, false);
        return;
    }
    Event& down = queue(EventType::KeyDown, target);
    down.vk = vk;
    down.repeat = keys_.press(key.keycode) == sdl::KeyTracker::Press::Repeat;
    down.modifiers = sdl::ModifiersOf(key.state, vk, true);

    std::string text;
    char buffer[64];
    NativeWindow* native = find(window);
    if (native && native->ic) {
        KeySym keysym = NoSymbol;
        Status status = 0;
        const int length =
            Xutf8LookupString(native->ic, &key, buffer, sizeof buffer - 1, &keysym, &status);
        if ((status == XLookupChars || status == XLookupBoth) && length > 0) {
            buffer[length] = 0;
            const auto first = static_cast<unsigned char>(buffer[0]);
            if (first >= 0x20 && first != 0x7F) text = sdl::Utf8ToAnsi(buffer);
        }
    } else {
        KeySym keysym = NoSymbol;
        const int length = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
        const auto first = static_cast<unsigned char>(buffer[0]);
        // A control character (Ctrl and a letter, Return, Escape) types nothing.
        if (length <= 0 || (first >= 0x20 && first != 0x7F)) text = sdl::TextOfKeysym(keysym);
    }
    if (!text.empty()) queue(EventType::Text, target).text = text;
}

void X11Backend::translatePointer(const XEvent& event, NativeWindowId window) {
    NativeWindow* native = find(window);
    if (!native) return;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    EventType type = EventType::MouseMove;
    int button = 0;
    switch (event.type) {
    case MotionNotify:
        x = event.xmotion.x, y = event.xmotion.y;
        rootX = event.xmotion.x_root, rootY = event.xmotion.y_root;
        break;
    case EnterNotify:
        x = event.xcrossing.x, y = event.xcrossing.y;
        rootX = event.xcrossing.x_root, rootY = event.xcrossing.y_root;
        break;
    default:
        // Left, middle and right; the wheel and the extra buttons are no buttons here.
        switch (event.xbutton.button) {
        case Button1:
            button = 1;
            break;
        case Button3:
            button = 2;
            break;
        case Button2:
            button = 3;
            break;
        default:
            return;
        }
        type = event.type == ButtonPress ? EventType::ButtonDown : EventType::ButtonUp;
        x = event.xbutton.x, y = event.xbutton.y;
        rootX = event.xbutton.x_root, rootY = event.xbutton.y_root;
        break;
    }
    if (type == EventType::MouseMove) {
        // The pointer where it was told last is no motion.
        if (window == pointerWindow_ && x == pointerX_ && y == pointerY_) return;
        pointerWindow_ = window;
        pointerX_ = x;
        pointerY_ = y;
    }
    Event& out = queue(type, window);
    out.button = button;
    if (native->scale > 1) {
        // The platform's pixels of a doubled window, and its place as the platform sees it.
        out.x = sdl::ToLogical(x, 0, 0, native->scale);
        out.y = sdl::ToLogical(y, 0, 0, native->scale);
        out.screenX = native->x + out.x;
        out.screenY = native->y + out.y;
    } else {
        // A window of the screen's own pixels: its place in the platform's units.
        out.x = x;
        out.y = y;
        out.screenX = sdl::ToLogical(rootX, 0, 0, scale_);
        out.screenY = sdl::ToLogical(rootY, 0, 0, scale_);
    }
}

// Another client destroyed one of our own windows: the platform hears it as a close
// request, and closes the window or ends the dialog; nothing is asked of the X window any
// more.
bool X11Backend::noticeDestroyed(const XEvent& event) {
    const ::Window destroyed = sdl::DestroyedWindow(event);
    if (!destroyed) return false;
    for (auto& [id, native] : windows_) {
        // (The saver window is the screen guard's to keep.)
        if (native.foreign || native.gone || id == guarded_ || native.xwindow != destroyed)
            continue;
        native.gone = true;
        if (native.ic) XDestroyIC(native.ic);
        native.ic = nullptr;
        queue(EventType::CloseRequest, id);
        return true;
    }
    return false;
}

// One X event: what the platform hears of it, in the queue.
void X11Backend::handle(XEvent& event) {
    if (event.type == KeyPress && !keyboardReady_) setUpKeyboard();
    if (im_ && XFilterEvent(&event, None)) return; // part of a composed character
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (noticeDestroyed(event)) return;
    restoreDesktop(event);
    if (guard_) {
        using News = sdl::X11ScreenGuard::News;
        const News news = guard_->handle(event);
        // The saver window follows the screen's new size, or a new window replaces it; the
        // platform must fetch its framebuffer anew before it draws again, so it learns of
        // it at once.
        if (news == News::ScreenResized) coverScreen(guard_->screenWidth(), guard_->screenHeight());
        if (news == News::SaverDestroyed && !replaceSaverWindow()) {
            std::fprintf(stderr, "zandorine: the saver window was destroyed and cannot be "
                                 "made again\n");
            std::exit(EXIT_FAILURE);
        }
        if (news != News::Nothing) {
            queue(EventType::Exposed, guarded_).contentsLost = true;
            return;
        }
    }
    if (NativeWindow* hosted = find(hostedId_);
        hosted && hosted->foreign && sdl::ForeignWindowDestroyed(hosted->xwindow, event)) {
        // The host destroyed the window it gave us: as good as a close request.
        hosted->gone = true;
        queue(EventType::CloseRequest, hostedId_);
        return;
    }

    const NativeWindowId window = idOf(event.xany.window);
    if (!window) return; // another client's window, the root, the guard's grab window
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        translateKey(event.xkey, window);
        return;
    case MotionNotify:
    case EnterNotify:
    case ButtonPress:
    case ButtonRelease:
        translatePointer(event, window);
        return;
    case FocusIn:
    case FocusOut: {
        // Grabs move the focus for a while only; the focus of a window within ours is no
        // change of ours.
        const XFocusChangeEvent& change = event.xfocus;
        if (change.mode == NotifyGrab || change.mode == NotifyUngrab ||
            change.detail == NotifyInferior || change.detail == NotifyPointer)
            return;
        if (event.type == FocusIn) {
            // Keys held as the keyboard comes (the shortcut that started the saver) are down
            // but were never pressed here.
            char held[32];
            XQueryKeymap(display_, held);
            keys_.foundDown(held);
            if (NativeWindow* native = find(window); native && native->ic) XSetICFocus(native->ic);
            if (focused_ == window) return;
            focused_ = window;
            queue(EventType::FocusGained, window);
        } else {
            if (focused_ != window) return;
            focused_ = 0;
            queue(EventType::FocusLost, window);
        }
        return;
    }
    case Expose:
        if (event.xexpose.count == 0) queue(EventType::Exposed, window);
        return;
    case ConfigureNotify: {
        NativeWindow* native = find(window);
        if (!native || !native->hosted) return;
        const int width = event.xconfigure.width, height = event.xconfigure.height;
        if (width == native->width && height == native->height) return;
        // The host (or the user) resized our screen: the program's window follows it.
        native->picture.reset();
        native->width = width;
        native->height = height;
        native->captureContents = native->foreign;
        Event& resized = queue(EventType::Resized, window);
        resized.width = width;
        resized.height = height;
        resized.contentsLost = true;
        return;
    }
    case ClientMessage:
        if (event.xclient.message_type != wmProtocols_ || event.xclient.format != 32) return;
        if (::Atom(event.xclient.data.l[0]) == wmDelete_) {
            queue(EventType::CloseRequest, window);
        } else if (::Atom(event.xclient.data.l[0]) == netWmPing_) {
            // The window manager asks whether the program still answers.
            XEvent reply = event;
            reply.xclient.window = DefaultRootWindow(display_);
            XSendEvent(display_, DefaultRootWindow(display_), False,
                       SubstructureNotifyMask | SubstructureRedirectMask, &reply);
        }
        return;
    default:
        return;
    }
}

bool X11Backend::waitEvent(Event& out, uint32_t deadlineMs) {
    flushDrawing(); // what was drawn shows before the program sleeps
    for (;;) {
        // The events Xlib holds already, and once the poll said so, what the connection
        // brought; nothing reads the connection on a tick that brought nothing.
        while (pending_.empty() && XQLength(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event);
        }
        if (pending_.empty() && connectionReadable_) {
            connectionReadable_ = false;
            if (output_.takeEvents() > 0) continue;
        }
        if (!pending_.empty()) {
            out = std::move(pending_.front());
            pending_.pop_front();
            return true;
        }
        const uint32_t now = nowMs();
        // The guard may want to try a grab again before the caller's deadline, and a silent
        // audio device wants closing.
        uint32_t wakeMs = deadlineMs;
        auto wakeBy = [&wakeMs](uint32_t ms) {
            if (ms != UINT32_MAX && (wakeMs == UINT32_MAX || static_cast<int32_t>(ms - wakeMs) < 0))
                wakeMs = ms;
        };
        if (guard_) {
            wakeBy(guard_->maintain(now));
            // The screen says so while another program keeps it from being locked.
            if (guard_->notLocked() != lockNotice_) {
                lockNotice_ = guard_->notLocked();
                out = Event{};
                out.type = EventType::LockNotice;
                out.window = guarded_;
                out.text = lockNotice_;
                out.timeMs = now;
                return true;
            }
        }
        wakeBy(audio_.closeWhenIdle(now));
        flushDrawing(); // and what the guard asked
        // Events that came while the guard waited for its answers, or while the requests
        // went out, are in the connection's queue already; the socket no longer shows them.
        if (output_.readUnseen() && output_.takeEvents() > 0) continue;
        if (XQLength(display_) > 0) continue;
        int timeout = -1;
        if (wakeMs != UINT32_MAX)
            timeout = std::max<int32_t>(static_cast<int32_t>(wakeMs - now), 0);
        // A poll that waited out the time to the deadline needs no clock to say so.
        const bool untilDeadline = wakeMs == deadlineMs && deadlineMs != UINT32_MAX;
        if (waits_.wait(timeout)) continue;
        if (untilDeadline) return false;
        if (deadlineMs != UINT32_MAX && static_cast<int32_t>(deadlineMs - nowMs()) <= 0)
            return false;
    }
}

} // namespace

Display* X11DisplayOf(Backend& backend) {
    auto* x11 = dynamic_cast<X11Backend*>(&backend);
    return x11 ? x11->display() : nullptr;
}

::Window X11WindowOf(Backend& backend, NativeWindowId id) {
    auto* x11 = dynamic_cast<X11Backend*>(&backend);
    return x11 ? x11->xwindowOf(id) : 0;
}

std::unique_ptr<Backend> createX11Backend(const DisplayTarget& target) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        std::fprintf(stderr, "zandorine: no display to run on (DISPLAY is not set)\n");
        return nullptr;
    }
    // SDL_VIDEODRIVER chose the display system when SDL made the windows; one that names
    // another than X11 is still taken at its word, so that nothing shows.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER");
        driver && *driver && std::strcmp(driver, "x11") != 0) {
        std::fprintf(stderr,
                     "zandorine: SDL_VIDEODRIVER=%s names no display system of this "
                     "program's (x11)\n",
                     driver);
        return nullptr;
    }
    // Installed before the display opens: Xlib's own handler would end the process on the
    // first error, and some come by no fault of ours (a window its host destroyed).
    sdl::InstallLenientErrorHandler();
    std::unique_ptr<sdl::X11Screen> screen = sdl::X11Screen::Open();
    if (!screen) {
        std::fprintf(stderr, "zandorine: %s\n", sdl::WhyDisplayCannotOpen(name).c_str());
        return nullptr;
    }
    // No other client may type into the saver or its password prompt.
    sdl::IgnoreSentInput(screen->display());
    sdl::HostedWindow hosted;
    if (target.kind != DisplayTarget::Kind::Screen) {
        std::string error;
        hosted = sdl::OpenHostedWindow(screen->display(), target, error);
        if (!hosted.xwindow && !hosted.tryOut) {
            std::fprintf(stderr, "zandorine: %s\n", error.c_str());
            return nullptr;
        }
    }
    // The program's own screen may be doubled; a host's window is drawn as it is.
    const int scale =
        hosted.xwindow || hosted.tryOut
            ? 1
            : sdl::ChooseScale(std::getenv("ZANDORINE_SCALE"), sdl::XftDpiOf(screen->resources()));
    // The program's own screen ends on a signal as the signal says, never as a normal end
    // (the saver would end with 0, the same as after the right password). A host's hack
    // does end cleanly on them.
    const bool endOnSignals = target.kind != DisplayTarget::Kind::Screen;
    return std::make_unique<X11Backend>(std::move(screen), hosted, scale, endOnSignals);
}

} // namespace backend
