/*
 * Simulates a display in memory: windows are pixel arrays, the time is a counter, and input is a
 * queue of scripted events. The input calls go through post and postAt, which keep the queue in
 * time order; waitEvent takes events out, settles their target window at that moment, and moves
 * the clock forward instead of sleeping. natives_ holds the windows by id and stacking_ their
 * order from bottom to top; both must hold the same ids, because walks over stacking_ look each
 * one up with at(). Drawing requests, presents and sounds are recorded for later queries.
 */
#include "backend/headless/headless_backend.h"

#include <png.h>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace backend::headless {

// Divides the samples into whole frames, dropping an incomplete last one, and rounds the time up
// to a full millisecond. A rate of zero or less gives 0 rather than a division by zero.
uint32_t AudioRecord::durationMs() const {
    int bytesPerFrame = std::max(1, clip.channels) * (clip.bitsPerSample == 16 ? 2 : 1);
    if (clip.sampleRate <= 0) return 0;
    uint64_t frames = clip.samples.size() / bytesPerFrame;
    // 100 frames at 11025 Hz last 9.07 ms: (100000 + 11024) / 11025 = 10.
    return static_cast<uint32_t>((frames * 1000 + clip.sampleRate - 1) / clip.sampleRate);
}

HeadlessBackend::HeadlessBackend(Options options) : options_(options) {
    // At least one pixel each way, so the desktop image is never empty.
    options_.screenWidth = std::max(1, options_.screenWidth);
    options_.screenHeight = std::max(1, options_.screenHeight);
    desktop_.assign(size_t(options_.screenWidth) * options_.screenHeight, 0);
    focused_ = 0;
}

HeadlessBackend::~HeadlessBackend() = default;

int HeadlessBackend::screenWidth() {
    return options_.screenWidth;
}
int HeadlessBackend::screenHeight() {
    return options_.screenHeight;
}
// Returns the simulated time: however long the program computes between two waits, it reads the
// same value.
uint32_t HeadlessBackend::nowMs() {
    return now_;
}

// Null for an id that is unknown or already destroyed; most callers then do nothing, so a stale id
// is harmless to them.
HeadlessBackend::Native* HeadlessBackend::find(NativeWindowId id) {
    auto it = natives_.find(id);
    return it == natives_.end() ? nullptr : &it->second;
}

const HeadlessBackend::Native* HeadlessBackend::find(NativeWindowId id) const {
    auto it = natives_.find(id);
    return it == natives_.end() ? nullptr : &it->second;
}

// Window pixels that lie off the screen keep the 0 they were created with. For a window at x = -3,
// columns 0 to 2 stay 0 and column 3 gets desktop column 0.
void HeadlessBackend::fillFromDesktop(Native& native) {
    const NativeWindowSpec& spec = native.info.spec;
    for (int y = 0; y < spec.height; ++y) {
        int sy = spec.y + y;
        if (sy < 0 || sy >= options_.screenHeight) continue;
        for (int x = 0; x < spec.width; ++x) {
            int sx = spec.x + x;
            if (sx < 0 || sx >= options_.screenWidth) continue;
            native.pixels[size_t(y) * spec.width + x] =
                desktop_[size_t(sy) * options_.screenWidth + sx];
        }
    }
}

NativeWindowId HeadlessBackend::createWindow(const NativeWindowSpec& spec) {
    NativeWindowId id = nextId_++;
    Native native;
    native.info.id = id;
    native.info.spec = spec;
    // A full-screen window takes the screen's place and size whatever the spec asked for.
    if (spec.fullScreenTopmost) {
        native.info.spec.x = 0;
        native.info.spec.y = 0;
        native.info.spec.width = options_.screenWidth;
        native.info.spec.height = options_.screenHeight;
    }
    // The size must be final before the pixels are allocated: row offsets everywhere count on
    // exactly width x height of them.
    native.info.spec.width = std::max(1, native.info.spec.width);
    native.info.spec.height = std::max(1, native.info.spec.height);
    native.pixels.assign(size_t(native.info.spec.width) * native.info.spec.height, 0);
    if (spec.startWithDesktopImage) fillFromDesktop(native);
    natives_.emplace(id, std::move(native));
    stacking_.push_back(id);
    // A new visible window takes the focus without FocusLost or FocusGained being queued; only
    // focusWindow posts those.
    if (spec.visible) focused_ = id;
    return id;
}

void HeadlessBackend::destroyWindow(NativeWindowId id) {
    if (!natives_.erase(id)) return;
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
    // The focus falls to the topmost window still visible, or to 0 when there is none, again
    // without focus events.
    if (focused_ == id) {
        focused_ = 0;
        for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
            if (natives_.at(*it).info.spec.visible) {
                focused_ = *it;
                break;
            }
    }
    // Input still queued for the window goes nowhere.
    for (auto& s : queue_)
        if (s.event.window == id) s.event.window = 0;
}

void HeadlessBackend::setWindowTitle(NativeWindowId id, const std::string& title) {
    if (Native* n = find(id)) n->info.spec.title = title;
}

void HeadlessBackend::setWindowIcon(NativeWindowId id, const WindowIcon& icon) {
    if (Native* n = find(id)) n->info.icon = icon;
}

// Resizing replaces the pixel array, so a Framebuffer fetched before it must be fetched again; a
// plain move keeps the array.
void HeadlessBackend::moveWindow(NativeWindowId id, int x, int y, int width, int height) {
    Native* n = find(id);
    if (!n) return;
    width = std::max(1, width);
    height = std::max(1, height);
    NativeWindowSpec& spec = n->info.spec;
    if (width != spec.width || height != spec.height) {
        // The top-left part common to both sizes is kept and the rest is 0. Rows are copied one by
        // one because the pitch changes with the width.
        std::vector<uint32_t> pixels(size_t(width) * height, 0);
        for (int row = 0; row < std::min(height, spec.height); ++row)
            std::copy_n(&n->pixels[size_t(row) * spec.width], std::min(width, spec.width),
                        &pixels[size_t(row) * width]);
        n->pixels = std::move(pixels);
    }
    spec.x = x;
    spec.y = y;
    spec.width = width;
    spec.height = height;
}

// Showing a window focuses it but does not raise it. Hiding the focused one leaves the focus at 0,
// where destroyWindow would pick another window.
void HeadlessBackend::showWindow(NativeWindowId id, bool visible) {
    Native* n = find(id);
    if (!n) return;
    n->info.spec.visible = visible;
    if (visible)
        focused_ = id;
    else if (focused_ == id)
        focused_ = 0;
}

void HeadlessBackend::raiseWindow(NativeWindowId id) {
    if (!find(id)) return;
    // The end of stacking_ is the top, so raising means taking the id out and appending it.
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
    stacking_.push_back(id);
    if (find(id)->info.spec.visible) focused_ = id;
}

// Rows follow each other without padding, so the pitch equals the width.
Framebuffer HeadlessBackend::framebuffer(NativeWindowId id) {
    Native* n = find(id);
    if (!n) return {};
    return Framebuffer{n->pixels.data(), n->info.spec.width, n->info.spec.height,
                       n->info.spec.width};
}

// No pixels are copied, as the framebuffer is already the picture; the call only records what the
// program said had changed. The full history is kept only when the option asks for it.
void HeadlessBackend::present(NativeWindowId id, const std::vector<PixelRect>& changed) {
    Native* n = find(id);
    if (!n) return;
    ++n->info.presentCount;
    ++totalPresents_;
    n->lastPresented = changed;
    if (options_.keepPresentHistory) n->history.push_back(changed);
}

bool HeadlessBackend::serverDraws(NativeWindowId id) {
    const Native* n = find(id);
    return options_.serverDrawing && n && n->info.spec.fullScreenTopmost;
}

bool HeadlessBackend::serverLines(NativeWindowId id, const LineSegment* lines, size_t count,
                                  const PixelRect& clip, uint32_t rgb) {
    const Native* n = find(id);
    // serverDraws is false for an unknown id, so it has to be tested before n is used.
    if (!serverDraws(id) || !n->info.spec.visible) return false;
    for (size_t i = 0; i < count; ++i)
        lines_.push_back(
            LineRecord{id, lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1, clip, rgb});
    // One call is one run, however many segments it brings.
    ++lineRuns_;
    return true;
}

bool HeadlessBackend::serverFill(NativeWindowId id, const PixelRect& rect, uint32_t rgb) {
    const Native* n = find(id);
    if (!serverDraws(id) || !n->info.spec.visible) return false;
    fills_.push_back(FillRecord{id, rect, rgb});
    return true;
}

// Counts the request and leaves the pixels alone. Unlike lines and fills, it is also accepted for
// a hidden window.
bool HeadlessBackend::readBack(NativeWindowId id) {
    if (!serverDraws(id)) return false;
    ++readBacks_;
    return true;
}

// ---- input

void HeadlessBackend::resolveTarget(Event& event) const {
    // Runs when an event is taken, not when it is posted, so focus changes and window moves in
    // between count. A window already named in the event is kept.
    switch (event.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::Text:
        if (!event.window) event.window = focused_;
        break;
    case EventType::MouseMove:
    case EventType::ButtonDown:
    case EventType::ButtonUp: {
        if (!event.window) event.window = windowAt(event.screenX, event.screenY);
        if (const Native* n = find(event.window)) {
            // For a window at (100, 50), a click at screen (110, 70) becomes (10, 20). When no
            // window is hit, x and y stay as they were.
            event.x = event.screenX - n->info.spec.x;
            event.y = event.screenY - n->info.spec.y;
        }
        break;
    }
    default:
        break;
    }
}

void HeadlessBackend::post(Event event) {
    postAt(now_, std::move(event));
}

void HeadlessBackend::postAt(uint32_t timeMs, Event event) {
    // A time already past is raised to now, so nothing is queued behind the clock.
    Scheduled s{std::max(timeMs, now_), nextOrder_++, std::move(event)};
    auto pos = std::upper_bound(
        queue_.begin(), queue_.end(), s, [](const Scheduled& a, const Scheduled& b) {
            // Events for the same millisecond leave in the order they were posted, which keeps a
            // press ahead of its release.
            return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.order < b.order;
        });
    queue_.insert(pos, std::move(s));
}

namespace {

// The scripted input events, by what they carry. Key and pointer events get their
// target window and window-relative position when they are taken (resolveTarget).
Event KeyEvent(EventType type, int vk, unsigned modifiers) {
    Event e;
    e.type = type;
    e.vk = vk;
    e.modifiers = modifiers;
    return e;
}

Event PointerEvent(EventType type, int screenX, int screenY, int button) {
    Event e;
    e.type = type;
    e.screenX = screenX;
    e.screenY = screenY;
    e.button = button;
    return e;
}

Event WindowEvent(EventType type, NativeWindowId window) {
    Event e;
    e.type = type;
    e.window = window;
    return e;
}

} // namespace

void HeadlessBackend::keyDown(int vk, unsigned modifiers) {
    post(KeyEvent(EventType::KeyDown, vk, modifiers));
}

void HeadlessBackend::keyUp(int vk, unsigned modifiers) {
    post(KeyEvent(EventType::KeyUp, vk, modifiers));
}

void HeadlessBackend::key(int vk, unsigned modifiers) {
    keyDown(vk, modifiers);
    keyUp(vk, modifiers);
}

void HeadlessBackend::text(const std::string& text) {
    Event e;
    e.type = EventType::Text;
    e.text = text;
    post(e);
}

// A move to the current position posts nothing. The cursor position changes at once, while the
// event still waits in the queue.
void HeadlessBackend::moveMouse(int x, int y) {
    if (x == cursorX_ && y == cursorY_) return;
    cursorX_ = x;
    cursorY_ = y;
    post(PointerEvent(EventType::MouseMove, x, y, 0));
}

void HeadlessBackend::buttonDown(int x, int y, int button) {
    // The pointer arrives before the button goes down; if it is already there, no move is posted.
    moveMouse(x, y);
    post(PointerEvent(EventType::ButtonDown, x, y, button));
}

void HeadlessBackend::buttonUp(int x, int y, int button) {
    moveMouse(x, y);
    post(PointerEvent(EventType::ButtonUp, x, y, button));
}

void HeadlessBackend::click(int x, int y, int button) {
    buttonDown(x, y, button);
    buttonUp(x, y, button);
}

// focused_ changes immediately, so key events already queued without a window go to the new
// window, even though the two focus events come after them in the queue.
void HeadlessBackend::focusWindow(NativeWindowId id) {
    if (focused_ == id) return;
    if (focused_) post(WindowEvent(EventType::FocusLost, focused_));
    focused_ = id;
    if (id) post(WindowEvent(EventType::FocusGained, id));
}

// Only asks: the window stays until the program destroys it.
void HeadlessBackend::closeRequest(NativeWindowId id) {
    post(WindowEvent(EventType::CloseRequest, id));
}

// Searches from the top down and skips hidden windows. Right and bottom edges are exclusive: a
// window at x = 10 of width 5 covers 10 to 14. Gives 0 when nothing is hit.
NativeWindowId HeadlessBackend::windowAt(int screenX, int screenY) const {
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        const NativeWindowSpec& s = natives_.at(*it).info.spec;
        if (!s.visible) continue;
        // A full-screen window holds the pointer grab: everything goes to it.
        if (s.fullScreenTopmost) return *it;
        if (screenX >= s.x && screenX < s.x + s.width && screenY >= s.y && screenY < s.y + s.height)
            return *it;
    }
    return 0;
}

bool HeadlessBackend::takeDue(Event& out) {
    if (queue_.empty() || queue_.front().timeMs > now_) return false;
    out = std::move(queue_.front().event);
    queue_.pop_front();
    resolveTarget(out);
    // Stamped with the clock at the time of taking, which may be later than the time it was
    // scheduled for.
    out.timeMs = now_;
    return true;
}

// Returns true with an event, or false once the deadline is reached. The steps go from what is due
// now, through the idle callback and the quit conditions, to moving the clock to the next event or
// the deadline, whichever is earlier.
bool HeadlessBackend::waitEvent(Event& out, uint32_t deadlineMs) {
    if (!quitRequested_ && takeDue(out)) return true;
    // A deadline that has already passed is a poll, not a wait: no idle callback, no
    // clock movement.
    if (deadlineMs <= now_ && !quitRequested_) return false;
    // Idle means nothing due and nothing scheduled: a script that scheduled input for
    // later lets the program run until then.
    if (onIdle && !quitRequested_ && queue_.empty()) {
        // The callback may post, quit, or drop itself; keep it alive while it runs.
        auto idle = onIdle;
        idle(*this);
        // Input the callback posted for now is delivered before the clock moves; input it
        // scheduled for later is picked up from the queue below.
        if (!quitRequested_ && takeDue(out)) return true;
    }
    auto quit = [&] {
        out = Event{};
        out.type = EventType::Quit;
        out.timeMs = now_;
        return true;
    };
    // While quitRequested_ is set, calls end here with Quit, and events still queued are not
    // delivered.
    if (quitRequested_) return quit();
    // UINT32_MAX means that nothing is scheduled; as a deadline it means waiting without limit.
    uint32_t next = queue_.empty() ? UINT32_MAX : queue_.front().timeMs;
    // Checks where the clock would go next. With quitAfterMs 5000, an event at 6000 and a deadline
    // of 5500, the clock stops at 5000 and Quit is returned; an event at exactly 5000 is still
    // delivered. 0 switches the limit off.
    if (options_.quitAfterMs && std::min(next, deadlineMs) > options_.quitAfterMs) {
        now_ = std::max(now_, options_.quitAfterMs);
        quitRequested_ = true;
        return quit();
    }
    if (next <= deadlineMs && next != UINT32_MAX) {
        // Jumping to the event's time makes it due, so takeDue succeeds.
        now_ = next;
        return takeDue(out);
    }
    if (deadlineMs == UINT32_MAX) return quit(); // nothing will ever come: the script ran dry
    now_ = std::max(now_, deadlineMs);
    return false;
}

void HeadlessBackend::cursorPos(int& x, int& y) {
    x = cursorX_;
    y = cursorY_;
}

void HeadlessBackend::setCursorPos(int x, int y) {
    // The option decides whether the program sees its own warp come back as a MouseMove or the
    // position changes silently.
    if (options_.warpGeneratesMotion) {
        moveMouse(x, y);
    } else {
        cursorX_ = x;
        cursorY_ = y;
    }
}

void HeadlessBackend::showCursor(bool visible) {
    cursorVisible_ = visible;
}

NativeWindowId HeadlessBackend::activeWindow() {
    // While the program has no window at all, the answer is the one set in the options.
    return natives_.empty() ? options_.initialActiveWindow : focused_;
}

// ---- audio

void HeadlessBackend::playAudio(const AudioClip& clip) {
    AudioRecord r;
    r.timeMs = now_;
    r.play = true;
    r.clip = clip;
    audio_.push_back(std::move(r));
    // One record went in, so dropping the oldest one is enough to hold the limit; 0 means no
    // limit.
    if (options_.audioLogLimit && audio_.size() > options_.audioLogLimit) audio_.pop_front();
}

void HeadlessBackend::stopAudio() {
    AudioRecord r;
    r.timeMs = now_;
    audio_.push_back(std::move(r));
    if (options_.audioLogLimit && audio_.size() > options_.audioLogLimit) audio_.pop_front();
}

bool HeadlessBackend::audioPlaying() {
    return audioPlayingAt(now_);
}

// The last record at or before timeMs decides. Stopping at the first later record relies on the
// log being in time order, which holds as records are appended with the current clock.
bool HeadlessBackend::audioPlayingAt(uint32_t timeMs) const {
    const AudioRecord* last = nullptr;
    for (const AudioRecord& r : audio_) {
        if (r.timeMs > timeMs) break;
        last = &r;
    }
    if (!last || !last->play) return false;
    // A clip of 500 ms started at 1000 plays at 1499 and no longer at 1500; a looping one plays
    // until the next record.
    return last->clip.loop || timeMs < last->timeMs + last->durationMs();
}

// ---- what the platform produced

void HeadlessBackend::setDesktopImage(std::vector<uint32_t> pixels) {
    // Missing pixels become 0 and surplus ones are cut off, so lookups by screen position stay in
    // range. Windows created earlier keep the image they copied.
    pixels.resize(size_t(options_.screenWidth) * options_.screenHeight, 0);
    desktop_ = std::move(pixels);
}

std::vector<WindowInfo> HeadlessBackend::windows() const {
    std::vector<WindowInfo> list;
    for (NativeWindowId id : stacking_)
        list.push_back(natives_.at(id).info);
    return list;
}

const WindowInfo* HeadlessBackend::window(NativeWindowId id) const {
    const Native* n = find(id);
    // Points into the backend's own entry, so it must not be used after the window is destroyed.
    return n ? &n->info : nullptr;
}

NativeWindowId HeadlessBackend::topWindow() const {
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        if (natives_.at(*it).info.spec.visible) return *it;
    return 0;
}

const std::vector<PixelRect>& HeadlessBackend::lastPresented(NativeWindowId id) const {
    // Static, so that the reference returned for an unknown id stays valid after the call.
    static const std::vector<PixelRect> none;
    const Native* n = find(id);
    return n ? n->lastPresented : none;
}

const std::vector<std::vector<PixelRect>>&
HeadlessBackend::presentHistory(NativeWindowId id) const {
    static const std::vector<std::vector<PixelRect>> none;
    const Native* n = find(id);
    return n ? n->history : none;
}

void HeadlessBackend::clearPresentHistory() {
    // Only the history goes; lastPresented and the present counts remain.
    for (auto& [id, n] : natives_)
        n.history.clear();
}

bool HeadlessBackend::writePng(NativeWindowId id, const std::string& path) const {
    const Native* n = find(id);
    if (!n) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    int width = n->info.spec.width, height = n->info.spec.height;
    // Allocated before setjmp on purpose: a libpng error jumps back there, and a vector created
    // after it would not be destroyed properly.
    std::vector<uint8_t> row(size_t(width) * 3);
    // Returns a second time, with a non-zero value, when a libpng call below fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = &n->pixels[size_t(y) * width];
        for (int x = 0; x < width; ++x) {
            // The red byte is the highest of the three: 0x112233 is written as 0x11, 0x22, 0x33.
            // The top eight bits are left out.
            row[x * 3 + 0] = (src[x] >> 16) & 0xFF;
            row[x * 3 + 1] = (src[x] >> 8) & 0xFF;
            row[x * 3 + 2] = src[x] & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data is flushed on closing, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

HeadlessBackend* Current() {
    // Null when the running backend is of another kind.
    return dynamic_cast<HeadlessBackend*>(&backend::current());
}

} // namespace backend::headless
