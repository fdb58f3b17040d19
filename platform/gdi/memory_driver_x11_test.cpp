// The X server must draw exactly the pixels that the memory driver puts into the
// framebuffer: lines drawn by the server are never presented from memory, and a trail
// painted over in black by the server must leave nothing behind wherever memory is
// presented later.
// Google Test comes first: Xlib's macros (None, Bool) break its headers.
#include <gtest/gtest.h>

#include "backend/sdl/desktop_capture.h"
#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/xvfb_only.h"
#include "gdi/memory_driver.h"
#include "gdi/tile_map.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace backend::sdl {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Line {
    int x0, y0, x1, y1;
};

class XvfbServerLines : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!XvfbTestWanted()) GTEST_SKIP() << "needs an X server of its own";
        auto sdl = createSdlBackend();
        ASSERT_TRUE(sdl) << "no display";
        install(std::move(sdl));
        NativeWindowSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.title = "lines";
        id_ = current().createWindow(spec);
        ASSERT_NE(id_, 0u);
        framebuffer_ = current().framebuffer(id_);
        ASSERT_NE(framebuffer_.pixels, nullptr);
        clear();
    }
    void TearDown() override { install(nullptr); }

    void clear() {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                framebuffer_.pixels[y * framebuffer_.pitch + x] = 0;
        current().present(id_, {});
    }

    // What the server shows of the window, once everything sent has been drawn.
    std::vector<uint32_t> screen() {
        Event event;
        current().waitEvent(event, current().nowMs()); // sends the lines
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        EXPECT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(1), &info));
        XSync(info.info.x11.display, False);
        std::vector<uint32_t> shot(kWidth * kHeight);
        EXPECT_TRUE(CaptureDesktop(info.info.x11.display, 0, 0,
                                   Framebuffer{shot.data(), kWidth, kHeight, kWidth}));
        return shot;
    }

    // Counts the pixels where memory and screen differ.
    int differences(const std::vector<uint32_t>& shot) const {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += framebuffer_.pixels[y * framebuffer_.pitch + x] != shot[y * kWidth + x];
        return count;
    }

    NativeWindowId id_ = 0;
    Framebuffer framebuffer_;
};

TEST_F(XvfbServerLines, DrawTheMemoryDriversPixels) {
    gdi::TileMap tiles;
    tiles.resize(kWidth, kHeight);
    tiles.clear();
    gdi::MemoryDriver driver(id_, framebuffer_, tiles);
    const gdi::Rect whole{0, 0, kWidth, kHeight};
    const Line shapes[] = {
        {10, 10, 200, 10},    {200, 20, 10, 20},    {30, 5, 30, 200},     {40, 200, 40, 5},
        {0, 0, 100, 100},     {150, 100, 50, 0},    {5, 100, 300, 130},   {300, 140, 5, 110},
        {60, 230, 70, 30},    {80, 30, 90, 230},    {-50, -20, 400, 300}, {310, -40, -30, 260},
        {100, 100, 100, 100}, {319, 239, 318, 238},
    };
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0xFFFF00, 0x3A6EA5, 0xFFFFFF};
    int n = 0;
    for (const Line& l : shapes)
        driver.line(l.x0, l.y0, l.x1, l.y1, whole, colours[n++ % 5]);
    // Clipped to a smaller rectangle, as a child window's clip region would do.
    const gdi::Rect inner{50, 40, 250, 180};
    std::srand(7);
    for (int i = 0; i < 150; ++i)
        driver.line(std::rand() % 400 - 40, std::rand() % 320 - 40, std::rand() % 400 - 40,
                    std::rand() % 320 - 40, i % 2 ? whole : inner, colours[i % 5]);
    EXPECT_FALSE(tiles.any()) << "the lines went through presenting, not the server";
    EXPECT_EQ(differences(screen()), 0);
}

TEST_F(XvfbServerLines, PaintingATrailOverLeavesTheBackground) {
    gdi::TileMap tiles;
    tiles.resize(kWidth, kHeight);
    tiles.clear();
    gdi::MemoryDriver driver(id_, framebuffer_, tiles);
    const gdi::Rect whole{0, 0, kWidth, kHeight};
    std::srand(11);
    std::vector<Line> trail;
    for (int i = 0; i < 60; ++i) {
        Line l{std::rand() % kWidth, std::rand() % kHeight, std::rand() % kWidth,
               std::rand() % kHeight};
        trail.push_back(l);
        driver.line(l.x0, l.y0, l.x1, l.y1, whole, 0xFFFFFF);
    }
    for (const Line& l : trail)
        driver.line(l.x0, l.y0, l.x1, l.y1, whole, 0);
    const std::vector<uint32_t> shot = screen();
    int lit = 0;
    for (uint32_t pixel : shot)
        lit += pixel != 0;
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(differences(shot), 0);
}

} // namespace
} // namespace backend::sdl
