// The SDL backend: each native window is an SDL window whose software surface is the
// platform's framebuffer. On X11 that surface is a shared-memory image, so presenting
// a few changed rectangles costs the X server a few small copies. The saver window's
// lines and fills (and those of the window a host gives the hack) are drawn by the X
// server itself (serverLines, serverFill); its surface is made only when the platform
// needs its pixels (readBack).
#include "backend/x11/sdl_backend.h"

#include "backend/common/ansi_text.h"
#include "backend/x11/desktop_capture.h"
#include "backend/common/display_scale.h"
#include "backend/x11/first_present_trace.h"
#include "backend/x11/held_key_filter.h"
#include "backend/x11/hosted_window.h"
#include "backend/audio/sdl_audio.h"
#include "backend/x11/sdl_keys.h"
#include "backend/x11/x11_compose.h"
#include "backend/x11/x11_error_trap.h"
#include "backend/x11/x11_gone_window.h"
#include "backend/x11/x11_guard_handover.h"
#include "backend/x11/wait_set.h"
#include "backend/x11/x11_desktop_copy.h"
#include "backend/x11/x11_display_diagnosis.h"
#include "backend/x11/x11_drawing.h"
#include "backend/x11/x11_instance_claim.h"
#include "backend/x11/x11_monitors.h"
#include "backend/x11/x11_screen.h"
#include "backend/x11/x11_screen_guard.h"
#include "backend/x11/x11_synthetic_input.h"
#include "backend/x11/x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <errno.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace backend {

namespace {

using sdl::AnsiToUtf8;

// How often SDL is pumped in the short while after input.
constexpr int kSettlePumpMs = 16;

struct NativeWindow {
    SDL_Window* window = nullptr;
    bool topmost = false;
    bool visible = false;
    int width = 0, height = 0;
    SDL_Surface* surface = nullptr; // cached; invalid after a resize
    // Used instead of the surface when its pixels are not 0x00RRGGBB words.
    std::vector<uint32_t> shadow;
    // Lines and fills drawn by the X server (the saver window on X11, the host's window).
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
    Display* display = nullptr;
    // The window the host gave us (or the try-out window): the program's screen.
    bool hosted = false;
    bool foreign = false;         // another client's: we never map, move, title or focus it
    unsigned long xwindow = 0;    // the foreign window's X id, or the server-drawn window's
    bool captureContents = false; // the next framebuffer starts as the window shows now
    // Drawn `scale` times as large on a high-density screen: the framebuffer (the shadow)
    // keeps the platform's size, the native window is that many times larger, and
    // (x, y), its place as the platform sees it, is at (screenX, screenY) on the screen.
    int scale = 1;
    int x = 0, y = 0;
    int screenX = 0, screenY = 0;
    bool gone = false; // another client destroyed its X window
};

class SdlBackend final : public Backend {
  public:
    SdlBackend(sdl::HostedWindow hosted, std::unique_ptr<sdl::X11Screen> screen, int scale)
        : hosted_(hosted), screen_(std::move(screen)), scale_(scale) {
        // The X events tell a key press from a key that SDL only found held.
        if (x11_) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_StartTextInput();
    }

    ~SdlBackend() override {
        // The program is ending: from here a SIGTERM ends it at once, whatever the closing
        // of the display still waits for (SDL's handler would only queue a quit event that
        // nothing reads any more).
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        audio_.reset(); // stops the sound at once and closes the device
        guard_.reset();
        for (auto& [id, native] : windows_) {
            native.drawing.reset();
            letGoIfGone(native);
            SDL_DestroyWindow(native.window);
        }
        windows_.clear();
        if (hosted_.window) SDL_DestroyWindow(hosted_.window); // never adopted
        SDL_Quit();
    }

    // At scale s the platform's screen is the screen in units of s x s pixels.
    int screenWidth() override { return screenBounds().w / scale_; }
    int screenHeight() override { return screenBounds().h / scale_; }
    std::vector<PixelRect> monitors() override;
    uint32_t nowMs() override { return SDL_GetTicks(); }

    NativeWindowId createWindow(const NativeWindowSpec& spec) override;
    void destroyWindow(NativeWindowId id) override;
    void setWindowTitle(NativeWindowId id, const std::string& title) override {
        if (NativeWindow* native = find(id); native && !native->foreign)
            SDL_SetWindowTitle(native->window, AnsiToUtf8(title).c_str());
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
    void windowSize(NativeWindowId id, int& width, int& height) override;
    bool serverLines(NativeWindowId id, const LineSegment* lines, size_t count,
                     const PixelRect& clip, uint32_t rgb) override;
    bool serverFill(NativeWindowId id, const PixelRect& rect, uint32_t rgb) override;
    bool readBack(NativeWindowId id) override;

    bool waitEvent(Event& out, uint32_t deadlineMs) override;
    void cursorPos(int& x, int& y) override {
        x = y = 0;
        if (!screen_ || !screen_->pointer(x, y)) SDL_GetGlobalMouseState(&x, &y);
        x = sdl::ToLogical(x, 0, 0, scale_);
        y = sdl::ToLogical(y, 0, 0, scale_);
    }
    void setCursorPos(int x, int y) override {
        SDL_WarpMouseGlobal(sdl::ToScreen(x, 0, 0, scale_), sdl::ToScreen(y, 0, 0, scale_));
    }
    void showCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    NativeWindowId activeWindow() override {
        SDL_Window* focus = SDL_GetKeyboardFocus();
        return focus ? idOf(SDL_GetWindowID(focus)) : 0;
    }

    void playAudio(const AudioClip& clip) override { audio_->play(clip); }
    void stopAudio() override { audio_->stop(); }
    bool audioPlaying() override { return audio_->playing(); }

    std::unique_ptr<InstanceClaim> claimInstance(const std::string& module) override {
        return sdl::ClaimX11Instance(module);
    }

  private:
    NativeWindow* find(NativeWindowId id) {
        auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : &it->second;
    }
    NativeWindowId idOf(uint32_t sdlWindowId) const {
        auto it = bySdlId_.find(sdlWindowId);
        return it == bySdlId_.end() ? 0 : it->second;
    }
    SDL_Rect displayBounds();
    SDL_Rect screenBounds();
    NativeWindowId adoptHostedWindow();
    void bypassWindowManager(NativeWindow& native);
    bool prepareHold(NativeWindowId id, NativeWindow& native);
    bool replaceSaverWindow();
    void releaseScreen();
    void updatePopups();
    void coverScreen(int width, int height);
    void focus(NativeWindow& native);
    void letGoIfGone(NativeWindow& native);
    bool noticeDestroyed(const XEvent& event, Event& out);
    void focusTopmostVisible();
    bool topmostVisible() const;
    void raiseInOrder(NativeWindowId id);
    SDL_Surface* surfaceOf(NativeWindow& native);
    NativeWindow* drawable(NativeWindowId id);
    void drawOnServer(NativeWindow& native);
    void restoreDesktop(const XEvent& event);
    void clearedAllOver(NativeWindow& native);
    void flushDrawing();
    void watchConnection(Display* display);
    bool takeEvent(Event& out);
    void fillFromDesktop(NativeWindowId id, int x, int y);
    bool translate(const SDL_Event& event, Event& out);
    NativeWindowId targetOf(uint32_t sdlWindowId) const;
    void presentScaled(NativeWindow& native, SDL_Surface* surface,
                       const std::vector<PixelRect>& changed);

    std::map<NativeWindowId, NativeWindow> windows_;
    std::map<uint32_t, NativeWindowId> bySdlId_;
    std::vector<NativeWindowId> stacking_; // bottom to top, as we asked for it
    NativeWindowId nextId_ = 1;
    NativeWindowId focused_ = 0;
    std::vector<SDL_Rect> rects_; // reused by present
    bool drawingPending_ = false; // lines or fills drawn since the last wait
    // The one wait: the X connection and whatever else the backend watches.
    sdl::WaitSet waits_;
    Display* display_ = nullptr; // SDL's X connection, once a window showed it
    // After input, SDL is pumped for a short while even without more of it: SDL hands on
    // some of its input late (a focus loss after a delay, text from an input method).
    uint32_t settleUntil_ = 0;
    std::unique_ptr<sdl::AudioOutput> audio_ = std::make_unique<sdl::AudioOutput>();
    // The host's window until the program's first window covering the screen takes it.
    sdl::HostedWindow hosted_;
    NativeWindowId hostedId_ = 0;
    std::unique_ptr<sdl::X11Screen> screen_; // null on other video drivers
    // While the saver window is shown on X11: its grabs, stacking and focus.
    std::unique_ptr<sdl::X11ScreenGuard> guard_;
    NativeWindowId guarded_ = 0;
    std::string lockNotice_; // what the screen says while it cannot be locked
    const bool x11_ =
        SDL_GetCurrentVideoDriver() && std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    sdl::HeldKeyFilter heldKeys_{x11_};
    // The platform's unit in screen pixels, and the size of every window but the saver's
    // (1 in a host's window).
    int scale_ = 1;
    std::vector<uint32_t> scaled_; // reused by presentScaled
};

// The whole X screen, every monitor of it; elsewhere SDL's first display.
SDL_Rect SdlBackend::displayBounds() {
    SDL_Rect bounds{0, 0, 640, 480};
    if (screen_ && screen_->size(bounds.w, bounds.h)) return bounds;
    SDL_GetDisplayBounds(0, &bounds);
    return bounds;
}

// The program's screen: the display, or the window the host gave us.
SDL_Rect SdlBackend::screenBounds() {
    SDL_Window* window = hosted_.window;
    if (hostedId_)
        if (NativeWindow* native = find(hostedId_)) window = native->window;
    if (!window) return displayBounds();
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetWindowSize(window, &bounds.w, &bounds.h);
    return bounds;
}

NativeWindowId SdlBackend::adoptHostedWindow() {
    const NativeWindowId id = nextId_++;
    NativeWindow& native = windows_[id];
    native.window = hosted_.window;
    native.hosted = true;
    native.foreign = hosted_.foreign;
    native.xwindow = hosted_.xwindow;
    // The host's window is already on the screen, or will be when the host maps it.
    native.visible = hosted_.foreign;
    native.captureContents = hosted_.foreign;
    SDL_GetWindowSize(native.window, &native.width, &native.height);
    // The server draws on the host's window as on the saver's; its framebuffer is read
    // from the window when it is needed.
    drawOnServer(native);
    if (native.drawing) native.captureContents = false;
    bySdlId_[SDL_GetWindowID(native.window)] = id;
    stacking_.push_back(id);
    hostedId_ = id;
    hosted_.window = nullptr;
    return id;
}

// The X display and window behind an SDL window; null on other video drivers.
bool X11Handles(SDL_Window* window, Display*& display, ::Window& xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return display != nullptr;
}

NativeWindowId SdlBackend::createWindow(const NativeWindowSpec& spec) {
    if (spec.width <= 0 || spec.height <= 0) return 0;
    if (hosted_.window && spec.x <= 0 && spec.y <= 0 && spec.x + spec.width >= screenWidth() &&
        spec.y + spec.height >= screenHeight()) {
        const NativeWindowId id = adoptHostedWindow();
        if (spec.visible) showWindow(id, true);
        return id;
    }
    // The platform draws its own caption and frame, so no window gets the window
    // manager's decorations. The saver window asks to bypass a compositor, which
    // would otherwise copy every frame once more.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (spec.fullScreenTopmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, spec.fullScreenTopmost ? "1" : "0");
    // The saver window keeps one screen pixel per pixel, and covers the whole screen in
    // them; the others stand at their place in the platform's units, at their size.
    const int scale = spec.fullScreenTopmost ? 1 : scale_;
    int screenX = sdl::ToScreen(spec.x, 0, 0, scale_),
        screenY = sdl::ToScreen(spec.y, 0, 0, scale_);
    int width = spec.width * scale, height = spec.height * scale;
    if (spec.fullScreenTopmost && scale_ > 1) {
        const SDL_Rect all = displayBounds();
        screenX = all.x;
        screenY = all.y;
        width = all.w;
        height = all.h;
    }
    SDL_Window* window =
        SDL_CreateWindow(AnsiToUtf8(spec.title).c_str(), screenX, screenY, width, height, flags);
    if (!window) return 0;
    if (guard_) guard_->watchRoot();

    const NativeWindowId id = nextId_++;
    NativeWindow& native = windows_[id];
    native.window = window;
    native.topmost = spec.fullScreenTopmost;
    native.width = width / scale;
    native.height = height / scale;
    native.scale = scale;
    native.x = spec.x;
    native.y = spec.y;
    native.screenX = screenX;
    native.screenY = screenY;
    bySdlId_[SDL_GetWindowID(window)] = id;
    stacking_.push_back(id);

    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Handles(window, display, xwindow)) watchConnection(display);
    if (spec.fullScreenTopmost && display) {
        // The X server draws this window's lines and fills, and with no background of its
        // own the window shows the screen as it was until it is drawn on: the desktop, with
        // nothing read or copied. Its framebuffer is read back from the screen if needed.
        drawOnServer(native);
        if (native.drawing) {
            XSetWindowBackgroundPixmap(display, xwindow, None);
            native.copyDesktop = true;
        }
    }

    // The window is still unmapped: what the server shows at its place is the
    // desktop, which is what the framebuffer starts with.
    if (spec.startWithDesktopImage && !native.drawing) fillFromDesktop(id, screenX, screenY);
    if (spec.visible) showWindow(id, true);
    return id;
}

void SdlBackend::fillFromDesktop(NativeWindowId id, int x, int y) {
    const Framebuffer target = framebuffer(id);
    if (!target.pixels) return;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Handles(find(id)->window, display, xwindow) &&
        sdl::CaptureDesktop(display, x, y, target))
        return;
    static bool told = false;
    if (!told) {
        told = true;
        std::fprintf(stderr,
                     "zandorine: the desktop image cannot be read here; starting on black\n");
    }
    for (int row = 0; row < target.height; ++row)
        std::fill_n(target.pixels + static_cast<size_t>(row) * target.pitch, target.width, 0u);
}

void SdlBackend::destroyWindow(NativeWindowId id) {
    NativeWindow* native = find(id);
    if (!native) return;
    const bool hadFocus = focused_ == id;
    if (id == guarded_) releaseScreen();
    std::erase(stacking_, id);
    updatePopups(); // before the window goes, so its unmapping is no surprise
    bySdlId_.erase(SDL_GetWindowID(native->window));
    native->drawing.reset();
    native->desktop.reset();
    // SDL leaves a foreign X window itself in place.
    letGoIfGone(*native);
    SDL_DestroyWindow(native->window);
    if (id == hostedId_) hostedId_ = 0;
    windows_.erase(id);
    if (hadFocus) focused_ = 0;
    // As a window manager would, hand the keyboard to the window below (the saver
    // window after its password prompt, which then grabs input again).
    if (hadFocus || focused_ == 0) focusTopmostVisible();
}

void SdlBackend::moveWindow(NativeWindowId id, int x, int y, int width, int height) {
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
    SDL_SetWindowPosition(native->window, native->screenX, native->screenY);
    if (width != native->width || height != native->height) {
        SDL_SetWindowSize(native->window, width * scale, height * scale);
        native->width = width;
        native->height = height;
        native->surface = nullptr;
        native->shadow.clear();
    }
}

// SDL hands the picture to the window manager as _NET_WM_ICON on X11.
void SdlBackend::setWindowIcon(NativeWindowId id, const WindowIcon& icon) {
    NativeWindow* native = find(id);
    if (!native || native->foreign || icon.width <= 0 || icon.height <= 0 ||
        icon.argb.size() < static_cast<size_t>(icon.width) * icon.height)
        return;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(icon.argb.data()), icon.width, icon.height, 32, icon.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    SDL_SetWindowIcon(native->window, picture);
    SDL_FreeSurface(picture);
}

void SdlBackend::showWindow(NativeWindowId id, bool visible) {
    NativeWindow* native = find(id);
    if (!native || native->visible == visible) return;
    native->visible = visible;
    if (native->foreign || native->gone) return;
    if (native->hosted) {
        // The try-out window: shown as any ordinary window, left to the window manager.
        if (visible)
            SDL_ShowWindow(native->window);
        else
            SDL_HideWindow(native->window);
        return;
    }
    if (!visible) {
        if (id == guarded_) releaseScreen();
        updatePopups();
        SDL_HideWindow(native->window);
        if (focused_ == id) {
            focused_ = 0;
            focusTopmostVisible();
        }
        return;
    }
    raiseInOrder(id);
    const bool holding = native->topmost && prepareHold(id, *native);
    updatePopups(); // before the window maps, so the guard knows it for one of ours
    bypassWindowManager(*native);
    SDL_ShowWindow(native->window);
    SDL_RaiseWindow(native->window);
    focus(*native);
    if (holding) {
        guard_->hold(SDL_GetTicks());
        // Only now, with the saver's window mapped where it shows, may the guard's cover go.
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (X11Handles(native->window, display, xwindow))
            sdl::TakeScreenFromGuard(display, xwindow);
        return;
    }
    if (guard_) return; // the saver window's grabs serve its pop-ups too
    // Without X11 SDL's grabs are what there is. SDL applies them whenever the window
    // has the keyboard focus; a window shown over the saver (its password prompt) takes
    // the focus and with it the keyboard grab.
    if (native->topmost) {
        SDL_SetWindowMouseGrab(native->window, SDL_TRUE);
        SDL_SetWindowKeyboardGrab(native->window, SDL_TRUE);
    } else if (topmostVisible()) {
        SDL_SetWindowKeyboardGrab(native->window, SDL_TRUE);
    }
}

// The saver window, and each window shown while it covers the screen (its password
// prompt, a notice, a message box), bypass the window manager, as a screen locker's
// windows do: a window manager would fit the saver to one monitor, keep its panels and
// its own "above" windows over it, and place and stack the prompt as it likes. Ours
// cover the whole X screen at the place the program gives them, and the screen guard
// alone keeps them on top. Other windows (the setup dialog) stay the window manager's.
void SdlBackend::bypassWindowManager(NativeWindow& native) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Handles(native.window, display, xwindow))
        sdl::SetBypassWindowManager(display, xwindow, topmostVisible());
}

// The saver window holds the X screen from its mapping until it is hidden or destroyed.
// The fail-closed guard lets go of the screen once the window shows (see show).
bool SdlBackend::prepareHold(NativeWindowId id, NativeWindow& native) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Handles(native.window, display, xwindow)) return false;
    guard_.reset();
    guard_ = std::make_unique<sdl::X11ScreenGuard>(display, xwindow);
    guarded_ = id;
    return true;
}

// Another client destroyed the saver's window: a new one takes its place at once, under
// the same id, so the platform's window goes on as it was; it paints itself anew.
bool SdlBackend::replaceSaverWindow() {
    NativeWindow* native = find(guarded_);
    if (!native) return false;
    SDL_Window* old = native->window;
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
    SDL_Window* window =
        SDL_CreateWindow(SDL_GetWindowTitle(old), 0, 0, native->width, native->height,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                             SDL_WINDOW_SKIP_TASKBAR);
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!window || !X11Handles(window, display, xwindow)) {
        if (window) SDL_DestroyWindow(window);
        return false;
    }
    guard_->watchRoot();
    bySdlId_.erase(SDL_GetWindowID(old));
    bySdlId_[SDL_GetWindowID(window)] = guarded_;
    native->window = window;
    native->surface = nullptr;
    native->shadow.clear();
    native->mappedExposed = false;
    if (native->drawing) {
        native->drawing = std::make_unique<sdl::X11Drawing>(display, xwindow);
        native->xwindow = xwindow;
        if (native->cleared)
            XSetWindowBackground(display, xwindow, BlackPixel(display, DefaultScreen(display)));
        else
            XSetWindowBackgroundPixmap(display, xwindow, None);
    }
    if (native->desktop) native->desktop->setWindow(xwindow);
    sdl::SetBypassWindowManager(display, xwindow, true);
    guard_->adoptSaver(xwindow);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    focus(*native);
    guard_->hold(SDL_GetTicks());
    updatePopups();
    // Its X window is gone already, and what SDL asks of it fails harmlessly, but for one
    // thing: SDL hides a window it believes shown before destroying it, and waits for the
    // unmapping to be reported. That report is put in the queue for it to find.
    Display* oldDisplay = nullptr;
    ::Window oldWindow = 0;
    if (X11Handles(old, oldDisplay, oldWindow)) {
        XEvent unmapped{};
        unmapped.xunmap.type = UnmapNotify;
        unmapped.xunmap.display = oldDisplay;
        unmapped.xunmap.event = unmapped.xunmap.window = oldWindow;
        XPutBackEvent(oldDisplay, &unmapped);
    }
    SDL_DestroyWindow(old);
    return true;
}

void SdlBackend::releaseScreen() {
    guard_.reset();
    guarded_ = 0;
}

// Tells the guard which of our windows stand above the saver, in their order.
void SdlBackend::updatePopups() {
    if (!guard_) return;
    std::vector<::Window> popups;
    for (NativeWindowId id : stacking_) {
        NativeWindow* native = find(id);
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (id != guarded_ && native && native->visible &&
            X11Handles(native->window, display, xwindow))
            popups.push_back(xwindow);
    }
    guard_->setPopups(std::move(popups));
}

// The screen changed its size: the full-screen windows follow, black where nothing is
// drawn yet. Their old framebuffers are gone: the caller tells the platform at once.
void SdlBackend::coverScreen(int width, int height) {
    for (auto& [id, native] : windows_) {
        if (!native.topmost || width <= 0 || height <= 0) continue;
        SDL_SetWindowPosition(native.window, 0, 0);
        SDL_SetWindowSize(native.window, width, height);
        native.width = width;
        native.height = height;
        native.surface = nullptr;
        native.shadow.clear();
        if (SDL_Surface* surface = surfaceOf(native)) {
            SDL_FillRect(surface, nullptr, 0);
            SDL_UpdateWindowSurface(native.window);
        }
    }
}

bool SdlBackend::topmostVisible() const {
    for (const auto& [id, other] : windows_)
        if (other.topmost && other.visible) return true;
    return false;
}

void SdlBackend::raiseWindow(NativeWindowId id) {
    NativeWindow* native = find(id);
    if (!native || native->hosted || native->gone) return;
    raiseInOrder(id);
    updatePopups();
    SDL_RaiseWindow(native->window);
    if (native->visible) focus(*native);
}

void SdlBackend::raiseInOrder(NativeWindowId id) {
    std::erase(stacking_, id);
    stacking_.push_back(id);
}

void SdlBackend::focus(NativeWindow& native) {
    if (native.hosted) return; // the host's business
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (X11Handles(native.window, display, xwindow)) {
        sdl::FocusWindow(display, xwindow);
        if (guard_) guard_->setFocusWindow(xwindow);
    } else
        SDL_SetWindowInputFocus(native.window);
}

void SdlBackend::focusTopmostVisible() {
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        NativeWindow* native = find(*it);
        if (native && native->visible) {
            focus(*native);
            return;
        }
    }
}

SDL_Surface* SdlBackend::surfaceOf(NativeWindow& native) {
    if (!native.surface) native.surface = SDL_GetWindowSurface(native.window);
    return native.surface;
}

Framebuffer SdlBackend::framebuffer(NativeWindowId id) {
    NativeWindow* native = find(id);
    if (!native) return {};
    SDL_Surface* surface = surfaceOf(*native);
    if (!surface) return {};
    if (native->scale > 1) {
        // The platform draws at its own size; presenting doubles the pixels.
        const size_t size = static_cast<size_t>(native->width) * native->height;
        if (native->shadow.size() != size) native->shadow.assign(size, 0);
        return {native->shadow.data(), native->width, native->height, native->width};
    }
    Framebuffer pixels;
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
        pixels = {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                  surface->pitch / 4};
    } else {
        if (native->shadow.size() != static_cast<size_t>(surface->w) * surface->h)
            native->shadow.assign(static_cast<size_t>(surface->w) * surface->h, 0);
        pixels = {native->shadow.data(), surface->w, surface->h, surface->w};
    }
    if (native->captureContents) {
        // The host's window as it shows now (the desktop under -root, what an earlier
        // size showed): the picture that the saver draws over when Clear Screen is off.
        native->captureContents = false;
        Display* display = nullptr;
        ::Window xwindow = 0;
        if (X11Handles(native->window, display, xwindow))
            sdl::CaptureWindow(display, xwindow, 0, 0, pixels);
    }
    return pixels;
}

void SdlBackend::present(NativeWindowId id, const std::vector<PixelRect>& changed) {
    NativeWindow* native = find(id);
    if (!native) return;
    SDL_Surface* surface = surfaceOf(*native);
    if (!surface) return;
    if (native->scale > 1) {
        presentScaled(*native, surface, changed);
        return;
    }
    rects_.clear();
    for (const PixelRect& r : changed) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, surface->w);
        const int y1 = std::min(r.y + r.height, surface->h);
        if (x1 > x0 && y1 > y0) rects_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (changed.empty()) rects_.push_back({0, 0, surface->w, surface->h});
    if (rects_.empty()) return;
    if (!native->shadow.empty()) {
        for (const SDL_Rect& r : rects_) {
            const uint32_t* from =
                native->shadow.data() + static_cast<size_t>(r.y) * surface->w + r.x;
            auto* to = static_cast<Uint8*>(surface->pixels) + r.y * surface->pitch +
                       r.x * surface->format->BytesPerPixel;
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, from, surface->w * 4,
                              surface->format->format, to, surface->pitch);
        }
    }
    SDL_UpdateWindowSurfaceRects(native->window, rects_.data(), static_cast<int>(rects_.size()));
    sdl::NoteFirstPresent();
}

// Each pixel of the changed parts becomes a square of scale x scale on the screen.
void SdlBackend::presentScaled(NativeWindow& native, SDL_Surface* surface,
                               const std::vector<PixelRect>& changed) {
    const int scale = native.scale;
    const int width = std::min(native.width, surface->w / scale);
    const int height = std::min(native.height, surface->h / scale);
    if (native.shadow.size() < static_cast<size_t>(native.width) * native.height) return;
    std::vector<PixelRect> parts = changed;
    if (parts.empty()) parts.push_back({0, 0, width, height});
    rects_.clear();
    for (const PixelRect& r : parts) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, width), y1 = std::min(r.y + r.height, height);
        if (x1 <= x0 || y1 <= y0) continue;
        const int outWidth = (x1 - x0) * scale, outHeight = (y1 - y0) * scale;
        scaled_.resize(static_cast<size_t>(outWidth) * outHeight);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* from = native.shadow.data() + static_cast<size_t>(y) * native.width;
            uint32_t* row = scaled_.data() + static_cast<size_t>(y - y0) * scale * outWidth;
            for (int x = x0; x < x1; ++x)
                std::fill_n(row + (x - x0) * scale, scale, from[x]);
            for (int copy = 1; copy < scale; ++copy)
                std::copy_n(row, outWidth, row + static_cast<size_t>(copy) * outWidth);
        }
        auto* to = static_cast<Uint8*>(surface->pixels) + y0 * scale * surface->pitch +
                   x0 * scale * surface->format->BytesPerPixel;
        SDL_ConvertPixels(outWidth, outHeight, SDL_PIXELFORMAT_RGB888, scaled_.data(), outWidth * 4,
                          surface->format->format, to, surface->pitch);
        rects_.push_back({x0 * scale, y0 * scale, outWidth, outHeight});
    }
    if (rects_.empty()) return;
    SDL_UpdateWindowSurfaceRects(native.window, rects_.data(), static_cast<int>(rects_.size()));
    sdl::NoteFirstPresent();
}

// The monitors in the platform's units; none in a host's window, which is all the
// program's screen.
std::vector<PixelRect> SdlBackend::monitors() {
    std::vector<PixelRect> monitors;
    if (!screen_ || hostedId_ || hosted_.window) return monitors;
    for (const PixelRect& monitor : sdl::QueryMonitors(screen_->display()))
        monitors.push_back(sdl::ToPlatform(monitor, scale_));
    return monitors;
}

// Events for a window SDL does not name (keys arriving while SDL has not seen the
// focus yet) go to the window that has the focus, else to the top one.
NativeWindowId SdlBackend::targetOf(uint32_t sdlWindowId) const {
    if (NativeWindowId id = idOf(sdlWindowId)) return id;
    if (focused_) return focused_;
    return stacking_.empty() ? 0 : stacking_.back();
}

void SdlBackend::windowSize(NativeWindowId id, int& width, int& height) {
    width = height = 0;
    if (NativeWindow* native = find(id)) SDL_GetWindowSize(native->window, &width, &height);
}

// A window whose drawing the X server can show: one that draws on the server and is
// mapped (an unmapped window keeps nothing the server draws).
NativeWindow* SdlBackend::drawable(NativeWindowId id) {
    NativeWindow* native = find(id);
    // (The saver's and the host's windows, which are drawn on the server, are never scaled.)
    return native && native->drawing && native->visible && native->scale == 1 ? native : nullptr;
}

bool SdlBackend::serverLines(NativeWindowId id, const LineSegment* lines, size_t count,
                             const PixelRect& clip, uint32_t rgb) {
    NativeWindow* native = drawable(id);
    if (!native) return false;
    if (native->copyDesktop) {
        native->copyDesktop = false;
        native->desktop = std::make_unique<sdl::X11DesktopCopy>(native->display, native->xwindow,
                                                                native->width, native->height);
    }
    if (!native->drawing->lines(lines, count, clip, rgb)) return false;
    drawingPending_ = true;
    return true;
}

bool SdlBackend::serverFill(NativeWindowId id, const PixelRect& rect, uint32_t rgb) {
    NativeWindow* native = drawable(id);
    if (!native || !native->drawing->fill(rect, rgb)) return false;
    if (rect.x <= 0 && rect.y <= 0 && rect.x + rect.width >= native->width &&
        rect.y + rect.height >= native->height) {
        native->copyDesktop = false;
        native->desktop.reset();
        if (rgb == 0) clearedAllOver(*native);
    }
    drawingPending_ = true;
    return true;
}

// A window painted black all over (the saver's cleared screen): what the server repairs
// of it, after another client unmapped or reparented it say, it paints black too.
void SdlBackend::clearedAllOver(NativeWindow& native) {
    if (native.cleared) return;
    native.cleared = true;
    XSetWindowBackground(native.display, native.xwindow,
                         BlackPixel(native.display, DefaultScreen(native.display)));
}

// An exposed part of a server-drawn window whose pixels nothing kept (another program's
// window was over it) shows the desktop again, not that window's picture; the platform
// then shows what it kept in memory there, or paints the window again, over it.
void SdlBackend::restoreDesktop(const XEvent& event) {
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

void SdlBackend::drawOnServer(NativeWindow& native) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!X11Handles(native.window, display, xwindow)) return;
    watchConnection(display);
    if (!sdl::X11Drawing::DirectColour(display, xwindow)) return;
    native.drawing = std::make_unique<sdl::X11Drawing>(display, xwindow);
    native.display = display;
    native.xwindow = xwindow;
}

bool SdlBackend::readBack(NativeWindowId id) {
    NativeWindow* native = drawable(id);
    if (!native) return false;
    const Framebuffer target = framebuffer(id);
    // The reply comes after everything sent before it has been drawn.
    return target.pixels && sdl::ReadPixels(native->display, native->xwindow, 0, 0, target.width,
                                            target.height, target);
}

void SdlBackend::flushDrawing() {
    if (!drawingPending_) return;
    drawingPending_ = false;
    for (auto& [id, native] : windows_)
        if (native.drawing) native.drawing->flush();
}

void SdlBackend::watchConnection(Display* display) {
    if (display_) return;
    display_ = display;
    sdl::IgnoreSentInput(display);
    waits_.add(ConnectionNumber(display), [this] {
        SDL_PumpEvents();
        settleUntil_ = SDL_GetTicks() + 250;
    });
}

// The next event SDL has translated already, or that Xlib has read along with a reply;
// false when there is none without reading the connection.
bool SdlBackend::takeEvent(Event& out) {
    bool pumped = false;
    for (;;) {
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
            if (pumped || !display_ || XEventsQueued(display_, QueuedAlready) == 0) return false;
            SDL_PumpEvents();
            pumped = true;
            continue;
        }
        out = Event{};
        out.timeMs = event.common.timestamp;
        if (translate(event, out)) return true;
    }
}

bool SdlBackend::waitEvent(Event& out, uint32_t deadlineMs) {
    flushDrawing(); // what was drawn shows before the program sleeps
    for (;;) {
        if (takeEvent(out)) return true;
        const uint32_t now = SDL_GetTicks();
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
        wakeBy(audio_->closeWhenIdle(now));
        int timeout = -1;
        if (wakeMs != UINT32_MAX)
            timeout = std::max<int32_t>(static_cast<int32_t>(wakeMs - now), 0);
        if (waits_.empty()) {
            // No window yet, so no connection to watch: SDL waits by itself.
            SDL_Event event;
            const int got = timeout < 0   ? SDL_WaitEvent(&event)
                            : timeout > 0 ? SDL_WaitEventTimeout(&event, timeout)
                                          : SDL_PollEvent(&event);
            if (got) {
                out = Event{};
                out.timeMs = event.common.timestamp;
                if (translate(event, out)) return true;
                continue;
            }
            if (timeout < 0) return false; // the event queue is broken; do not spin on it
        } else {
            // One poll on every source until the deadline (or, shortly after input, until
            // SDL is pumped once more).
            bool untilDeadline = wakeMs == deadlineMs && deadlineMs != UINT32_MAX;
            if (static_cast<int32_t>(settleUntil_ - now) > 0 &&
                (timeout < 0 || timeout > kSettlePumpMs)) {
                timeout = kSettlePumpMs;
                untilDeadline = false;
            }
            if (waits_.wait(timeout)) continue;
            if (static_cast<int32_t>(settleUntil_ - now) > 0) {
                SDL_PumpEvents();
                if (takeEvent(out)) return true;
            }
            // A poll that waited out the time to the deadline needs no clock to say so.
            if (untilDeadline) return false;
        }
        if (deadlineMs != UINT32_MAX && static_cast<int32_t>(deadlineMs - SDL_GetTicks()) <= 0)
            return false;
    }
}

bool SdlBackend::translate(const SDL_Event& event, Event& out) {
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg &&
        event.syswm.msg->subsystem == SDL_SYSWM_X11)
        heldKeys_.sawXEvent(event.syswm.msg->msg.x11.event.type);
    switch (event.type) {
    case SDL_KEYDOWN:
        if (!event.key.repeat && !heldKeys_.isPress()) return false;
        [[fallthrough]];
    case SDL_KEYUP:
        out.type = event.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        out.window = targetOf(event.key.windowID);
        out.vk = sdl::VirtualKeyOf(event.key.keysym.sym, event.key.keysym.scancode,
                                   event.key.keysym.mod);
        out.repeat = event.key.repeat != 0;
        out.modifiers = sdl::ModifiersOf(event.key.keysym.mod);
        return out.window != 0;
    case SDL_TEXTINPUT:
        out.type = EventType::Text;
        out.window = targetOf(event.text.windowID);
        out.text = sdl::Utf8ToAnsi(event.text.text);
        return out.window != 0 && !out.text.empty();
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool motion = event.type == SDL_MOUSEMOTION;
        out.window = targetOf(motion ? event.motion.windowID : event.button.windowID);
        out.x = motion ? event.motion.x : event.button.x;
        out.y = motion ? event.motion.y : event.button.y;
        if (motion) {
            out.type = EventType::MouseMove;
        } else {
            switch (event.button.button) {
            case SDL_BUTTON_LEFT:
                out.button = 1;
                break;
            case SDL_BUTTON_RIGHT:
                out.button = 2;
                break;
            case SDL_BUTTON_MIDDLE:
                out.button = 3;
                break;
            default:
                return false; // the platform knows three buttons
            }
            out.type =
                event.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
        }
        const NativeWindow* native =
            windows_.count(out.window) ? &windows_.at(out.window) : nullptr;
        int left = 0, top = 0;
        if (native && native->scale > 1) {
            // The platform's pixels of a doubled window, and its place as the platform
            // sees it.
            out.x = sdl::ToLogical(out.x, 0, 0, native->scale);
            out.y = sdl::ToLogical(out.y, 0, 0, native->scale);
            left = native->x;
            top = native->y;
        } else if (native) {
            // A window of the screen's own pixels: its place in the platform's units.
            SDL_GetWindowPosition(native->window, &left, &top);
            out.screenX = sdl::ToLogical(left + out.x, 0, 0, scale_);
            out.screenY = sdl::ToLogical(top + out.y, 0, 0, scale_);
            return out.window != 0;
        }
        out.screenX = left + out.x;
        out.screenY = top + out.y;
        return out.window != 0;
    }
    case SDL_WINDOWEVENT:
        out.window = idOf(event.window.windowID);
        if (!out.window) return false;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = out.window;
            out.type = EventType::FocusGained;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (focused_ == out.window) focused_ = 0;
            out.type = EventType::FocusLost;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            out.type = EventType::CloseRequest;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            out.type = EventType::Exposed;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (NativeWindow* native = find(out.window); native && native->hosted) {
                // The host resized our screen: the program's window follows it.
                native->surface = nullptr;
                native->shadow.clear();
                native->width = event.window.data1;
                native->height = event.window.data2;
                native->captureContents = native->foreign;
                out.type = EventType::Resized;
                out.width = event.window.data1;
                out.height = event.window.data2;
                out.contentsLost = true;
                return true;
            }
            // SDL drops the window's surface when the size changes (also when the X
            // server confirms a size we asked for), so the platform must fetch the
            // framebuffer anew and draw the window again: an exposure says both.
            if (NativeWindow* native = find(out.window)) {
                native->surface = nullptr;
                native->shadow.clear();
            }
            out.type = EventType::Exposed;
            out.contentsLost = true;
            return true;
        default:
            return false;
        }
    case SDL_QUIT:
        out.type = EventType::Quit;
        return true;
    case SDL_SYSWMEVENT: {
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11 &&
            noticeDestroyed(event.syswm.msg->msg.x11.event, out))
            return true;
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11)
            restoreDesktop(event.syswm.msg->msg.x11.event);
        if (guard_ && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
            using News = sdl::X11ScreenGuard::News;
            const News news = guard_->handle(event.syswm.msg->msg.x11.event);
            // The saver window follows the screen's new size, or a new window replaces
            // it; the platform must fetch its framebuffer anew before it draws again, so
            // it learns of it at once.
            if (news == News::ScreenResized)
                coverScreen(guard_->screenWidth(), guard_->screenHeight());
            if (news == News::SaverDestroyed && !replaceSaverWindow()) {
                std::fprintf(stderr, "zandorine: the saver window was destroyed and cannot be "
                                     "made again\n");
                std::exit(EXIT_FAILURE);
            }
            if (news != News::Nothing) {
                out.type = EventType::Exposed;
                out.window = guarded_;
                out.contentsLost = true;
                return true;
            }
        }
        // The host destroyed the window it gave us: as good as a close request.
        NativeWindow* native = find(hostedId_);
        if (!native || !native->foreign) return false;
        if (!sdl::ForeignWindowDestroyed(native->xwindow, event)) return false;
        out.type = EventType::CloseRequest;
        out.window = hostedId_;
        return true;
    }
    default:
        return false;
    }
}

// Another client destroyed one of our own windows: the platform hears it as a close
// request, and closes the window or ends the dialog; nothing is asked of the X window any
// more.
bool SdlBackend::noticeDestroyed(const XEvent& event, Event& out) {
    const ::Window destroyed = sdl::DestroyedWindow(event);
    if (!destroyed) return false;
    for (auto& [id, native] : windows_) {
        Display* display = nullptr;
        ::Window xwindow = 0;
        // (The saver window is the screen guard's to keep.)
        if (native.foreign || native.gone || id == guarded_ ||
            !X11Handles(native.window, display, xwindow) || xwindow != destroyed)
            continue;
        native.gone = true;
        out.type = EventType::CloseRequest;
        out.window = id;
        return true;
    }
    return false;
}

void SdlBackend::letGoIfGone(NativeWindow& native) {
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (native.gone && X11Handles(native.window, display, xwindow))
        sdl::QueueUnmapConfirmation(display, xwindow);
}

// The session bus a desktop session gives its programs at a known place.
bool SessionBusSocketExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    const std::string socket = std::string(runtime) + "/bus";
    return access(socket.c_str(), F_OK) == 0;
}

} // namespace

std::unique_ptr<Backend> createSdlBackend(const DisplayTarget& target) {
    // Without this SDL backs the window surface with OpenGL rendered on the CPU, which
    // costs a whole core; with it the surface is a shared-memory image.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    // A screen saver must not keep the desktop's own screen saver from starting.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Each window's close request is the platform's business, not the end of the run.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The windows' class is the name the program was started by ("zandrin"), not the
    // file that runs the module (zandrin-saver), which SDL would take.
    setenv("SDL_VIDEO_X11_WMCLASS", program_invocation_short_name, 0);
    // The program's own screen ends on a signal as the signal says, never as a normal end:
    // SDL would turn SIGTERM and SIGINT into a quit request, and the saver would end with
    // 0, the same as after the right password. A host's hack does end cleanly on them.
    if (target.kind == DisplayTarget::Kind::Screen) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only a real display will do: with none, SDL would fall back to drawing into
    // memory, and the saver would run unseen. SDL_VIDEODRIVER still chooses when set.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (!chosen || !*chosen) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (x11 && *x11) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        } else if (wayland && *wayland) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        } else {
            std::fprintf(stderr, "zandorine: no display to run on (DISPLAY is not set)\n");
            return nullptr;
        }
    }
    // SDL talks to the session bus when it starts. Where there is none, the D-Bus library
    // would try to launch one for this display (a fork and exec before the first picture,
    // and a bus left running after the saver ends); a screen saver needs none.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") && !SessionBusSocketExists())
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Installed before SDL starts too: SDL keeps the handler it found and puts it back when
    // it closes the display, which is when the errors of its last requests arrive (a wake-up
    // message to a window that its host has destroyed in the meantime).
    sdl::InstallLenientErrorHandler();
    // The screen's own connection comes first: it tells whether SDL's input method needs
    // the keyboard's compose table.
    const bool wantsX11 = chosen && *chosen ? std::strcmp(chosen, "x11") == 0
                                            : std::getenv("DISPLAY") && *std::getenv("DISPLAY");
    std::unique_ptr<sdl::X11Screen> screen;
    if (wantsX11) screen = sdl::X11Screen::Open();
    std::optional<sdl::ComposeTableSkipped> compose;
    compose.emplace(screen ? screen->display() : nullptr);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        // SDL says only "x11 not available": name the display and find out why.
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        const char* x11Display = std::getenv("DISPLAY");
        if ((!driver || !*driver || std::strcmp(driver, "x11") == 0) && x11Display && *x11Display)
            std::fprintf(stderr, "zandorine: %s\n", sdl::WhyDisplayCannotOpen(x11Display).c_str());
        else
            std::fprintf(stderr, "zandorine: cannot open the display (%s)\n", SDL_GetError());
        return nullptr;
    }
    compose.reset();
    const bool x11 = std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (!x11) screen.reset();
    if (x11) sdl::InstallLenientErrorHandler();
    sdl::HostedWindow hosted;
    if (target.kind != DisplayTarget::Kind::Screen) {
        std::string error;
        if (!x11 && target.kind != DisplayTarget::Kind::TryOutWindow)
            error = "another program's window can be drawn into on X11 only";
        else
            hosted = sdl::OpenHostedWindow(target, 640, 480, error);
        if (!hosted.window) {
            std::fprintf(stderr, "zandorine: %s\n", error.c_str());
            SDL_Quit();
            return nullptr;
        }
    }
    if (x11 && !screen) screen = sdl::X11Screen::Open();
    // The program's own screen may be doubled; a host's window is drawn as it is.
    const int scale = hosted.window
                          ? 1
                          : sdl::ChooseScale(std::getenv("ZANDORINE_SCALE"),
                                             screen ? sdl::XftDpiOf(screen->resources()) : 0);
    return std::make_unique<SdlBackend>(hosted, std::move(screen), scale);
}

} // namespace backend
