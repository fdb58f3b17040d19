// The headless backend: memory framebuffers, a virtual clock, scripted input and
// recorded sound.
//
// Tests and the preview tool drive the platform through it. Nothing here sleeps or
// touches a real device, so the same script always gives the same pixels, messages
// and sounds.
//
// Time. The clock starts at 0 and moves only when the platform waits: waitEvent with
// nothing due jumps the clock to the next scripted event or to the deadline, whichever
// comes first. Events posted with post() are due at the current time.
//
// Idle. Whenever the platform is about to wait and no scripted event is due or
// scheduled, `onIdle` runs first (a waitEvent whose deadline has already passed is a
// poll and does not count). While the saver animates that is once per timer tick.
// It may post input, inspect framebuffers, or call requestQuit(). When nothing is
// scheduled and the platform waits without a deadline, the script has run dry and
// waitEvent answers a Quit event.
//
// Screen. Native windows stand at their spec position on a screen of the configured
// size. The window stacking order is the order of creation (later on top), changed by
// raiseWindow. Keyboard focus follows the window that was created, shown or raised
// last, as a simple window manager would do; the platform itself decides which of its
// windows gets keys and mouse input.
#pragma once

#include "backend/backend.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace backend::headless {

struct Options {
    int screenWidth = 640;
    int screenHeight = 480;
    // The native window reported by activeWindow() before any window exists (a stand-in
    // for a foreign window that was active when the program started). 0: none.
    NativeWindowId initialActiveWindow = 0;
    // Moving the cursor with setCursorPos queues a MouseMove, as a warped pointer does
    // on a real desktop.
    bool warpGeneratesMotion = true;
    // A run whose virtual clock passes this many milliseconds gets a Quit event instead
    // of waiting any longer (0: no limit). Guards tests against a loop that never ends.
    uint32_t quitAfterMs = 0;
    // Keep the rectangles of every present (presentHistory); off by default so that long
    // runs do not grow.
    bool keepPresentHistory = false;
    // The audio log keeps this many records, dropping the oldest (0: no limit).
    size_t audioLogLimit = 4096;
    // Stand in for a display server that draws lines and fills itself: full-screen topmost
    // windows (the saver window) take serverLines and serverFill while shown, which are recorded
    // (drawnLines, drawnFills) and not drawn; readBack is counted (readBacks) and leaves the
    // framebuffer as it is. Off: the platform draws everything into the framebuffer and presents
    // it.
    bool serverDrawing = false;
    // The monitors the screen is made of (monitors()); empty: one monitor, the screen.
    std::vector<PixelRect> monitors;
};

// A line handed to serverLines (each line of a run is one record).
struct LineRecord {
    NativeWindowId id = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PixelRect clip;
    uint32_t rgb = 0;
};

// A rectangle handed to serverFill.
struct FillRecord {
    NativeWindowId id = 0;
    PixelRect rect;
    uint32_t rgb = 0;
};

// One call of playAudio or stopAudio, at virtual time `timeMs`.
struct AudioRecord {
    uint32_t timeMs = 0;
    bool play = false;           // false: stopAudio
    AudioClip clip;              // the clip started (empty for a stop)
    uint32_t durationMs() const; // samples / rate
};

// A native window as a test sees it.
struct WindowInfo {
    NativeWindowId id = 0;
    NativeWindowSpec spec; // position, size, title and visibility kept up to date
    int presentCount = 0;  // calls of present for this window
    WindowIcon icon;       // what setWindowIcon gave last
};

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(Options options = {});
    ~HeadlessBackend() override;

    // ---- Backend
    int screenWidth() override;
    int screenHeight() override;
    uint32_t nowMs() override;
    std::vector<PixelRect> monitors() override { return options_.monitors; }
    NativeWindowId createWindow(const NativeWindowSpec& spec) override;
    void destroyWindow(NativeWindowId id) override;
    void setWindowTitle(NativeWindowId id, const std::string& title) override;
    void moveWindow(NativeWindowId id, int x, int y, int width, int height) override;
    void showWindow(NativeWindowId id, bool visible) override;
    void raiseWindow(NativeWindowId id) override;
    void setWindowIcon(NativeWindowId id, const WindowIcon& icon) override;
    Framebuffer framebuffer(NativeWindowId id) override;
    void present(NativeWindowId id, const std::vector<PixelRect>& changed) override;
    bool serverDraws(NativeWindowId id) override;
    bool serverLines(NativeWindowId id, const LineSegment* lines, size_t count,
                     const PixelRect& clip, uint32_t rgb) override;
    bool serverFill(NativeWindowId id, const PixelRect& rect, uint32_t rgb) override;
    bool readBack(NativeWindowId id) override;
    bool waitEvent(Event& out, uint32_t deadlineMs) override;
    void cursorPos(int& x, int& y) override;
    void setCursorPos(int x, int y) override;
    void showCursor(bool visible) override;
    NativeWindowId activeWindow() override;
    void playAudio(const AudioClip& clip) override;
    void stopAudio() override;
    bool audioPlaying() override;

    // ---- the screen before the program: what a startWithDesktopImage window shows.
    // `pixels` holds screenWidth x screenHeight pixels, row by row. Default: black.
    void setDesktopImage(std::vector<uint32_t> pixels);
    const std::vector<uint32_t>& desktopImage() const { return desktop_; }

    // ---- scripted input. The window of an event may be left 0: keys and text then
    // go to the focused native window, mouse events to the window under the point.
    void post(Event event);                    // due now
    void postAt(uint32_t timeMs, Event event); // due at the given virtual time
    void keyDown(int vk, unsigned modifiers = 0);
    void keyUp(int vk, unsigned modifiers = 0);
    void key(int vk, unsigned modifiers = 0); // down, then up
    void text(const std::string& text);       // Windows-1252 characters typed
    // Screen coordinates. Moves the cursor and queues a MouseMove to the native window
    // under it (relative coordinates filled in). Does nothing when already there.
    void moveMouse(int x, int y);
    void buttonDown(int x, int y, int button = 1);
    void buttonUp(int x, int y, int button = 1);
    void click(int x, int y, int button = 1); // move there, press, release
    void focusWindow(NativeWindowId id);      // FocusLost to the old, FocusGained to it
    void closeRequest(NativeWindowId id);     // the user closes the native window
    size_t pendingEvents() const { return queue_.size(); }

    // Called whenever the platform is about to wait with no scripted event due or
    // scheduled.
    std::function<void(HeadlessBackend&)> onIdle;
    // The next wait answers a Quit event (and so does every later one).
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Advances the virtual clock without waiting (for tests that need time to pass
    // between two calls that do not wait).
    void advanceClock(uint32_t ms) { now_ += ms; }

    // ---- what the platform produced
    std::vector<WindowInfo> windows() const; // live windows, bottom to top
    const WindowInfo* window(NativeWindowId id) const;
    NativeWindowId topWindow() const; // 0 when there is none
    NativeWindowId focusedWindow() const { return focused_; }
    // The rectangles handed to the last present of the window, and (with
    // Options::keepPresentHistory) all of them since the window was created.
    const std::vector<PixelRect>& lastPresented(NativeWindowId id) const;
    const std::vector<std::vector<PixelRect>>& presentHistory(NativeWindowId id) const;
    int presentCount() const { return totalPresents_; } // over all windows
    void clearPresentHistory();
    bool writePng(NativeWindowId id, const std::string& path) const;
    bool cursorVisible() const { return cursorVisible_; }

    const std::vector<LineRecord>& drawnLines() const { return lines_; }
    // How many runs of lines serverLines was handed.
    int lineRuns() const { return lineRuns_; }
    const std::vector<FillRecord>& drawnFills() const { return fills_; }
    int readBacks() const { return readBacks_; }

    const std::deque<AudioRecord>& audioLog() const { return audio_; }
    // Whether a clip started by playAudio is still sounding at virtual time `timeMs`.
    bool audioPlayingAt(uint32_t timeMs) const;

  private:
    struct Scheduled {
        uint32_t timeMs;
        uint64_t order; // keeps posting order among events due at the same time
        Event event;
    };
    struct Native {
        WindowInfo info;
        std::vector<uint32_t> pixels;
        std::vector<PixelRect> lastPresented;
        std::vector<std::vector<PixelRect>> history;
    };

    Native* find(NativeWindowId id);
    const Native* find(NativeWindowId id) const;
    NativeWindowId windowAt(int screenX, int screenY) const;
    void fillFromDesktop(Native& native);
    void resolveTarget(Event& event) const;
    bool takeDue(Event& out);

    Options options_;
    uint32_t now_ = 0;
    uint64_t nextOrder_ = 0;
    std::deque<Scheduled> queue_; // sorted by (timeMs, order)
    std::vector<uint32_t> desktop_;
    std::map<NativeWindowId, Native> natives_;
    std::vector<NativeWindowId> stacking_; // bottom to top
    NativeWindowId nextId_ = 1;
    NativeWindowId focused_ = 0;
    int cursorX_ = 0, cursorY_ = 0;
    bool cursorVisible_ = true;
    bool quitRequested_ = false;
    int totalPresents_ = 0;
    std::deque<AudioRecord> audio_;
    std::vector<LineRecord> lines_;
    int lineRuns_ = 0;
    std::vector<FillRecord> fills_;
    int readBacks_ = 0;
};

// The installed backend as a headless one, or null when another kind is installed.
HeadlessBackend* Current();

} // namespace backend::headless
