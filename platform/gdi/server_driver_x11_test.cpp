// A window whose lines and fills the X server draws must show exactly the pixels that
// the memory driver draws: the saver's trails, the desktop it started over, and, after
// another window covered part of it for a while, what lay under that window.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/x11/desktop_capture.h"
#include "backend/x11/x11_backend.h"
#include "backend/x11/xvfb_only.h"
#include "gdi/memory_driver.h"
#include "gdi/surface.h"
#include "gdi/tile_map.h"

#include <cstdlib>
#include <poll.h>
#include <vector>

namespace backend::sdl {
namespace {

constexpr int kWidth = 320, kHeight = 240;
constexpr uint32_t kDesktop = 0x3A6EA5;

struct Line {
    int x0, y0, x1, y1;
};

class XvfbServerDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
        auto x11 = createX11Backend();
        ASSERT_TRUE(x11) << "no display";
        install(std::move(x11));
        // A desktop of one colour, which the window must show where nothing is drawn.
        display_ = X11DisplayOf(current());
        ASSERT_NE(display_, nullptr);
        XSetWindowBackground(display_, DefaultRootWindow(display_), kDesktop);
        XClearWindow(display_, DefaultRootWindow(display_));
        XSync(display_, False);

        NativeWindowSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.title = "saver";
        spec.fullScreenTopmost = true;
        spec.startWithDesktopImage = true;
        id_ = current().createWindow(spec);
        ASSERT_NE(id_, 0u);
        ASSERT_TRUE(current().serverDraws(id_));
        surface_ = std::make_unique<gdi::Surface>(id_);
        expected_.assign(size_t(kWidth) * kHeight, kDesktop);
        tiles_.resize(kWidth, kHeight);
        referencePixels_ = Framebuffer{expected_.data(), kWidth, kHeight, kWidth};
        reference_ = std::make_unique<gdi::MemoryDriver>(referencePixels_, tiles_);
    }
    void TearDown() override {
        surface_.reset();
        reference_.reset();
        install(nullptr);
    }

    // Draws on the window and into the reference alike.
    void line(const Line& l, uint32_t rgb, const gdi::Rect& clip = {0, 0, kWidth, kHeight}) {
        surface_->driver().line(l.x0, l.y0, l.x1, l.y1, clip, rgb);
        reference_->line(l.x0, l.y0, l.x1, l.y1, clip, rgb);
    }
    void randomLines(unsigned seed, int count, int spread) {
        const uint32_t colours[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x000000, 0xFFFFFF};
        std::srand(seed);
        for (int i = 0; i < count; ++i)
            line({std::rand() % (kWidth + 2 * spread) - spread,
                  std::rand() % (kHeight + 2 * spread) - spread,
                  std::rand() % (kWidth + 2 * spread) - spread,
                  std::rand() % (kHeight + 2 * spread) - spread},
                 colours[i % 5]);
    }

    // Waits (at most a few seconds) for an exposure of the window under test.
    bool waitExposed(uint32_t ms = 3000) {
        const uint32_t until = current().nowMs() + ms;
        Event event;
        while (current().waitEvent(event, until))
            if (event.type == EventType::Exposed && event.window == id_) return true;
        return false;
    }

    // The server asks for a part of the window to be repaired, as after another window
    // showed there.
    bool exposeFromOutside(const gdi::Rect& area) {
        Display* other = XOpenDisplay(DisplayString(display_));
        if (!other) return false;
        XClearArea(other, X11WindowOf(current(), id_), area.left, area.top, unsigned(area.width()),
                   unsigned(area.height()), True);
        XSync(other, False);
        XCloseDisplay(other);
        return true;
    }

    // What the server shows of the window, once everything sent has been drawn.
    std::vector<uint32_t> screen() {
        surface_->driver().flush(); // as releasing a DC or presenting does
        Event event;
        current().waitEvent(event, current().nowMs()); // sends what was drawn
        XSync(display_, False);
        std::vector<uint32_t> shot(size_t(kWidth) * kHeight);
        EXPECT_TRUE(
            CaptureDesktop(display_, 0, 0, Framebuffer{shot.data(), kWidth, kHeight, kWidth}));
        return shot;
    }
    int differences(const std::vector<uint32_t>& shot) const {
        int count = 0;
        for (size_t i = 0; i < shot.size(); ++i)
            count += shot[i] != expected_[i];
        return count;
    }

    Display* display_ = nullptr;
    NativeWindowId id_ = 0;
    std::unique_ptr<gdi::Surface> surface_;
    std::vector<uint32_t> expected_;
    Framebuffer referencePixels_;
    gdi::TileMap tiles_;
    std::unique_ptr<gdi::MemoryDriver> reference_;
};

TEST_F(XvfbServerDrawing, ShowsTheMemoryDriversPixelsOverTheDesktop) {
    const Line shapes[] = {
        {10, 10, 200, 10},    {200, 20, 10, 20},    {30, 5, 30, 200},     {40, 200, 40, 5},
        {0, 0, 100, 100},     {150, 100, 50, 0},    {5, 100, 300, 130},   {300, 140, 5, 110},
        {60, 230, 70, 30},    {80, 30, 90, 230},    {-50, -20, 400, 300}, {310, -40, -30, 260},
        {100, 100, 100, 100}, {319, 239, 318, 238},
    };
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x000000, 0xFFFFFF};
    int n = 0;
    for (const Line& l : shapes)
        line(l, colours[n++ % 5]);
    // Clipped to a smaller rectangle, as a child window's clip region would do.
    std::srand(7);
    for (int i = 0; i < 150; ++i)
        line({std::rand() % 400 - 40, std::rand() % 320 - 40, std::rand() % 400 - 40,
              std::rand() % 320 - 40},
             colours[i % 5],
             i % 2 ? gdi::Rect{0, 0, kWidth, kHeight} : gdi::Rect{50, 40, 250, 180});
    surface_->driver().fill(gdi::Rect{280, 200, 300, 230}, 0x00FFFF);
    reference_->fill(gdi::Rect{280, 200, 300, 230}, 0x00FFFF);
    EXPECT_FALSE(surface_->tiles().any()) << "drawn through presenting, not by the server";
    EXPECT_EQ(surface_->framebuffer().pixels, nullptr) << "memory made while nothing read it";
    EXPECT_EQ(differences(screen()), 0);
}

// Lines go to the server in runs of one colour and clip. Where runs cross, the one drawn
// later wins, as in memory: runs must reach the server whole and in their order.
TEST_F(XvfbServerDrawing, RunsOfLinesKeepTheirOrderWhereTheyCross) {
    struct Run {
        uint32_t rgb;
        int count;
        gdi::Rect clip;
    };
    const gdi::Rect whole{0, 0, kWidth, kHeight}, part{40, 30, 260, 200};
    const Run runs[] = {
        {0xFFFFFF, 12, whole}, {0x000000, 12, whole}, {0xFF0000, 30, part},
        {0xFFFFFF, 1, whole},  {0xFF0000, 20, whole}, {0x000000, 40, part},
        {0x00FF00, 25, whole}, {0x00FF00, 25, part},  {0x0000FF, 300, whole},
    };
    std::srand(17);
    for (const Run& run : runs)
        for (int i = 0; i < run.count; ++i)
            line({std::rand() % 360 - 20, std::rand() % 280 - 20, std::rand() % 360 - 20,
                  std::rand() % 280 - 20},
                 run.rgb, run.clip);
    EXPECT_EQ(differences(screen()), 0);
}

TEST_F(XvfbServerDrawing, PaintingATrailOverInBlackLeavesTheBackground) {
    surface_->driver().fill(gdi::Rect{0, 0, kWidth, kHeight}, 0);
    reference_->fill(gdi::Rect{0, 0, kWidth, kHeight}, 0);
    std::srand(11);
    std::vector<Line> trail;
    for (int i = 0; i < 60; ++i) {
        trail.push_back({std::rand() % kWidth, std::rand() % kHeight, std::rand() % kWidth,
                         std::rand() % kHeight});
        line(trail.back(), 0xFFFFFF);
    }
    for (const Line& l : trail)
        line(l, 0);
    const std::vector<uint32_t> shot = screen();
    int lit = 0;
    for (uint32_t pixel : shot)
        lit += pixel != 0;
    EXPECT_EQ(lit, 0);
}

// Another program's window (a notification, a pop-up) can show over the saver before the
// saver covers it again, and nothing of the saver's is kept under it. When it goes, not a
// pixel of its picture may stay: the desktop shows there again, with what the saver draws
// from then on, and everywhere else the saver's pixels are untouched.
TEST_F(XvfbServerDrawing, NothingOfAnotherProgramsWindowStaysAfterIt) {
    ASSERT_TRUE(waitExposed()); // the first mapping
    randomLines(21, 80, 20);
    screen();
    constexpr uint32_t kPopup = 0xC0C0C0; // no colour the lines are drawn in
    const gdi::Rect area{60, 50, 210, 150};
    Display* other = XOpenDisplay(DisplayString(display_));
    ASSERT_NE(other, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = kPopup;
    const Window popup = XCreateWindow(
        other, DefaultRootWindow(other), area.left, area.top, unsigned(area.right - area.left),
        unsigned(area.bottom - area.top), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(other, popup);
    XSync(other, False);
    XDestroyWindow(other, popup);
    XSync(other, False);
    XCloseDisplay(other);
    // The exposure, handled as the platform handles one when memory holds nothing.
    const uint32_t until = current().nowMs() + 300;
    Event event;
    while (current().waitEvent(event, until)) {
    }
    randomLines(25, 40, 20);
    const std::vector<uint32_t> shot = screen();
    int popupLeft = 0, wrongOutside = 0, wrongInside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y) * kWidth + x;
            popupLeft += shot[i] == kPopup;
            const bool inside =
                x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            if (!inside)
                wrongOutside += shot[i] != expected_[i];
            else
                wrongInside += shot[i] != expected_[i] && shot[i] != kDesktop;
        }
    EXPECT_EQ(popupLeft, 0);
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_EQ(wrongInside, 0);
}

// The copy of the desktop that repairs the window is made (on Xlib's side of the
// connection) before the first line is drawn (on XCB's), both sent only when the program
// waits: it must hold the desktop as it was before the lines.
TEST_F(XvfbServerDrawing, TheDesktopKeptForRepairsHoldsNoneOfTheLines) {
    ASSERT_TRUE(waitExposed()); // the first mapping
    const gdi::Rect area{60, 50, 210, 150};
    auto linesInArea = [&](const std::vector<uint32_t>& shot) {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += shot[size_t(y) * kWidth + x] != kDesktop;
        return count;
    };
    randomLines(51, 40, 0);
    ASSERT_GT(linesInArea(screen()), 0) << "no line crossed the area";
    ASSERT_TRUE(exposeFromOutside(area));
    ASSERT_TRUE(waitExposed());
    EXPECT_EQ(linesInArea(screen()), 0);
}

// The connection reads what has come for it as it writes the drawing: the events then
// wait in its queue, and the socket that the program sleeps on no longer shows them. They
// must be handled before the program sleeps, not when something else comes.
TEST_F(XvfbServerDrawing, AnExposureThatCameAsTheLinesWentOutIsNotLeftWaiting) {
    ASSERT_TRUE(waitExposed()); // the first mapping
    Event event;
    while (current().waitEvent(event, current().nowMs() + 200)) { // and the rest it brought
    }
    ASSERT_TRUE(exposeFromOutside({0, 0, 50, 50}));
    pollfd readable{ConnectionNumber(display_), POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 3000), 1) << "the exposure never came";
    randomLines(61, 10, 0); // sent as the program next waits
    surface_->driver().flush();
    // Well before anything else would wake the program (the screen guard's check, once a
    // second, reads the connection again).
    EXPECT_TRUE(waitExposed(500));
}

// Pictures put from memory go out on Xlib's side of the connection, lines and fills on
// XCB's; with nothing waiting between them, each must land over what was made before it.
TEST_F(XvfbServerDrawing, PicturesPutBetweenLinesAndFillsKeepTheirOrder) {
    const Framebuffer picture = current().framebuffer(id_);
    ASSERT_NE(picture.pixels, nullptr);
    auto put = [&](const gdi::Rect& r, uint32_t rgb) {
        surface_->driver().flush(); // the lines so far reach the backend first
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                picture.pixels[y * picture.pitch + x] = expected_[size_t(y) * kWidth + x] = rgb;
        current().present(id_, {PixelRect{r.left, r.top, r.width(), r.height()}});
    };
    auto fill = [&](const gdi::Rect& r, uint32_t rgb) {
        surface_->driver().fill(r, rgb);
        reference_->fill(r, rgb);
    };
    randomLines(41, 60, 20);
    put({40, 30, 200, 150}, 0x808080);
    randomLines(43, 60, 20);
    fill({100, 80, 300, 220}, 0x0000FF);
    put({20, 120, 160, 230}, 0x804000);
    randomLines(47, 60, 20);
    EXPECT_EQ(differences(screen()), 0);
}

TEST_F(XvfbServerDrawing, WhatACoveringWindowHidFromTheServerComesBackExactly) {
    ASSERT_TRUE(waitExposed()); // the first mapping
    randomLines(3, 80, 20);
    // Another window of the program shows over part of it for a while; the window goes on
    // being drawn on meanwhile, under the cover and beside it.
    surface_->setCovered(true);
    NativeWindowSpec coverSpec;
    coverSpec.x = 60;
    coverSpec.y = 50;
    coverSpec.width = 150;
    coverSpec.height = 100;
    coverSpec.title = "cover";
    coverSpec.visible = false;
    const NativeWindowId cover = current().createWindow(coverSpec);
    ASSERT_NE(cover, 0u);
    const Framebuffer coverPixels = current().framebuffer(cover);
    for (int y = 0; y < coverPixels.height; ++y)
        for (int x = 0; x < coverPixels.width; ++x)
            coverPixels.pixels[y * coverPixels.pitch + x] = 0xC0C0C0;
    current().showWindow(cover, true);
    current().present(cover, {});
    randomLines(5, 80, 20);
    current().destroyWindow(cover);
    surface_->setCovered(false);
    randomLines(9, 20, 20); // before the exposure is seen
    ASSERT_TRUE(waitExposed());
    if (surface_->refresh() || !surface_->exposed()) FAIL() << "memory did not hold the pixels";
    surface_->present();
    randomLines(13, 40, 20); // the server's alone again
    EXPECT_FALSE(surface_->mirrored());
    EXPECT_EQ(differences(screen()), 0);
}

} // namespace
} // namespace backend::sdl
