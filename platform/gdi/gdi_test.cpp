// GDI through its C-style interface, drawing into headless windows.
#include "testing/object_counts.h"
#include "gdi/tile_map.h"
#include "testing/platform_reset.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class Gdi : public ::testing::Test {
  protected:
    void SetUp() override {
        headless = &platform_testing::ResetPlatform();
        WNDCLASS wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = GetStockObject(BLACK_BRUSH);
        wc.lpszClassName = "Canvas";
        ASSERT_TRUE(RegisterClass(&wc));
        window =
            CreateWindowEx(0, "Canvas", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, 0, 0, 1, nullptr);
        ASSERT_TRUE(window);
        native = headless->windows().back().id;
    }
    void TearDown() override { platform_testing::ResetPlatform(); }

    uint32_t Pixel(int x, int y) {
        auto fb = headless->framebuffer(native);
        return fb.pixels[y * fb.pitch + x];
    }
    int CountColour(uint32_t rgb) {
        auto fb = headless->framebuffer(native);
        int n = 0;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                n += fb.pixels[y * fb.pitch + x] == rgb;
        return n;
    }

    backend::headless::HeadlessBackend* headless = nullptr;
    HWND window = 0;
    backend::NativeWindowId native = 0;
};

TEST_F(Gdi, DcComesWithTheDefaultPenAndSelectObjectReturnsThePrevious) {
    HDC dc = GetDC(window);
    ASSERT_TRUE(dc);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, green), red);
    EXPECT_FALSE(DeleteObject(green)); // still selected
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), green);
    EXPECT_TRUE(DeleteObject(green));
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN))); // stock objects stay
    EXPECT_EQ(SelectPalette(dc, CreatePalette(nullptr), FALSE), 0);
    ReleaseDC(window, dc);

    // The next DC starts over with the default pen.
    dc = GetDC(window);
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    ReleaseDC(window, dc);
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_FALSE(DeleteObject(red)); // gone
}

// An object that a DC holds already is its own previous one, and selecting it again does
// not hold it twice: one selection of another lets it go.
TEST_F(Gdi, SelectingWhatADcHoldsChangesNothing) {
    HDC dc = GetDC(window);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, red), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, green), GetStockObject(WHITE_BRUSH));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SelectObject(dc, red), red);
        EXPECT_EQ(SelectObject(dc, green), green);
    }
    MoveTo(dc, 2, 2);
    LineTo(dc, 6, 2);
    EXPECT_EQ(Pixel(5, 2), 0xFF0000u) << "the pen is still the red one";
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), red);
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), green);
    EXPECT_TRUE(DeleteObject(red)) << "held once, let go once";
    EXPECT_TRUE(DeleteObject(green));
    ReleaseDC(window, dc);
}

TEST_F(Gdi, ObjectCountsReturnToTheStartAfterCreateAndDelete) {
    auto before = platform_testing::LiveObjectCounts();
    for (int i = 0; i < 1000; ++i) {
        HDC dc = GetDC(window);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(i & 255, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveTo(dc, 0, 0);
        LineTo(dc, 10, 10);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        DeleteObject(pen);
    }
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    auto during = platform_testing::LiveObjectCounts();
    EXPECT_EQ(during.brushes, before.brushes + 1);
    DeleteObject(brush);
    auto after = platform_testing::LiveObjectCounts();
    EXPECT_EQ(after.pens, before.pens);
    EXPECT_EQ(after.brushes, before.brushes);
    EXPECT_EQ(after.dcs, before.dcs);
    EXPECT_EQ(after.windows, before.windows);
}

// Each DC keeps its own state while many are out at once (the table's storage grows under
// them), and a released DC is dead at once, even the one drawn on last.
TEST_F(Gdi, ManyDcsKeepTheirOwnStateAndAReleasedOneIsDead) {
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HDC first = GetDC(window);
    SelectObject(first, white);
    MoveTo(first, 1, 1);
    std::vector<HDC> more;
    for (int i = 0; i < 40; ++i) {
        more.push_back(GetDC(window));
        ASSERT_TRUE(more.back());
        MoveTo(more.back(), i, 2);
    }
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(more[39], red);
    EXPECT_EQ(MoveTo(first, 1, 1), DWORD(MAKELONG(1, 1))) << "the first DC kept its point";
    EXPECT_TRUE(LineTo(first, 5, 1));
    EXPECT_EQ(MoveTo(more[39], 0, 0), DWORD(MAKELONG(39, 2)));
    EXPECT_TRUE(LineTo(more[39], 5, 0));
    EXPECT_TRUE(LineTo(first, 5, 3)) << "from where the first DC's last line ended";
    EXPECT_EQ(Pixel(4, 1), 0xFFFFFFu);
    EXPECT_EQ(Pixel(5, 2), 0xFFFFFFu);
    EXPECT_EQ(Pixel(4, 0), 0xFF0000u);
    SelectObject(more[39], GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_EQ(SelectObject(first, GetStockObject(BLACK_PEN)), white);
    EXPECT_EQ(ReleaseDC(window, first), 1);
    EXPECT_FALSE(LineTo(first, 9, 9));
    EXPECT_EQ(MoveTo(first, 3, 3), 0u);
    EXPECT_EQ(SelectObject(first, white), 0);
    EXPECT_EQ(ReleaseDC(window, first), 0);
    for (HDC dc : more)
        EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_FALSE(LineTo(more.back(), 9, 9));
    EXPECT_TRUE(DeleteObject(white));
}

TEST_F(Gdi, LineToLeavesOutTheEndPointAndMovesThere) {
    HDC dc = GetDC(window);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, 10, 10);
    LineTo(dc, 20, 10);
    LineTo(dc, 20, 20);
    EXPECT_EQ(CountColour(0xFFFFFF), 20);
    EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(Pixel(20, 10), 0xFFFFFFu); // drawn by the second line as its start
    EXPECT_EQ(Pixel(20, 20), 0u);        // the last end point stays undrawn
    EXPECT_EQ(MoveTo(dc, 0, 0), DWORD(MAKELONG(20, 20)));

    // Far off the window, beyond 16-bit range: clipped, nothing outside touched.
    MoveTo(dc, -100000, 30);
    LineTo(dc, 100000, 30);
    EXPECT_EQ(CountColour(0xFFFFFF), 120);
    SelectObject(dc, old);
    DeleteObject(pen);
    ReleaseDC(window, dc);
}

TEST_F(Gdi, ChildDcClipsToTheChild) {
    HWND child = CreateWindow("Canvas", "", WS_CHILD | WS_VISIBLE, 30, 20, 10, 10, window, HMENU(1),
                              1, nullptr);
    HDC dc = GetDC(child);
    RECT r{-50, -50, 50, 50};
    FillRect(dc, &r, GetStockObject(WHITE_BRUSH));
    ReleaseDC(child, dc);
    EXPECT_EQ(CountColour(0xFFFFFF), 100);
    EXPECT_EQ(Pixel(30, 20), 0xFFFFFFu);
    EXPECT_EQ(Pixel(39, 29), 0xFFFFFFu);
    EXPECT_EQ(Pixel(40, 29), 0u);
}

TEST_F(Gdi, PresentSendsOnlyWhatChanged) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    int presents = headless->presentCount();
    HDC dc = GetDC(window);
    SetPixel(dc, 70, 40, RGB(1, 2, 3));
    ReleaseDC(window, dc);
    PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(headless->presentCount(), presents + 1);
    const auto& rects = headless->lastPresented(native);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_LE(rects[0].x, 70);
    EXPECT_GT(rects[0].x + rects[0].width, 70);
    EXPECT_LE(rects[0].y, 40);
    EXPECT_GT(rects[0].y + rects[0].height, 40);
    EXPECT_LE(rects[0].width * rects[0].height, 32 * 32);
    // Nothing new drawn: nothing presented.
    PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
    EXPECT_EQ(headless->presentCount(), presents + 1);
}

int Erases = 0;
LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) ++Erases;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Windows whose lines and fills a display server draws (the headless backend records
// them instead): memory is left alone until something needs it, then read back first.
class ServerDrawn : public ::testing::Test {
  protected:
    void SetUp() override {
        backend::headless::Options options;
        options.serverDrawing = true;
        headless = &platform_testing::ResetPlatform(options);
        WNDCLASS wc{};
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = "Lines";
        ASSERT_TRUE(RegisterClass(&wc));
        // Full screen and topmost, as the saver window is.
        window = CreateWindowEx(WS_EX_TOPMOST, "Lines", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                0, 0, 1, nullptr);
        native = headless->windows().back().id;
        Pump();
    }
    void TearDown() override { platform_testing::ResetPlatform(); }

    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    void Line(int x0, int y0, int x1, int y1, COLORREF colour) {
        HDC dc = GetDC(window);
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveTo(dc, x0, y0);
        LineTo(dc, x1, y1);
        SelectObject(dc, old);
        DeleteObject(pen);
        ReleaseDC(window, dc);
    }
    uint32_t Pixel(int x, int y) {
        auto fb = headless->framebuffer(native);
        return fb.pixels[y * fb.pitch + x];
    }

    backend::headless::HeadlessBackend* headless = nullptr;
    HWND window = 0;
    backend::NativeWindowId native = 0;
};

TEST_F(ServerDrawn, LinesAndFillsGoToTheServerOnlyUntilMemoryIsNeeded) {
    const int presents = headless->presentCount();
    const size_t fills = headless->drawnFills().size();
    Line(10, 10, 150, 90, RGB(0, 0, 255));
    HDC dc = GetDC(window);
    RECT box{0, 0, 5, 5};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &box, red);
    DeleteObject(red);
    ReleaseDC(window, dc);
    ASSERT_EQ(headless->drawnLines().size(), 1u);
    const auto& line = headless->drawnLines()[0];
    EXPECT_EQ(line.x0, 10);
    EXPECT_EQ(line.y1, 90);
    EXPECT_EQ(line.rgb, 0x0000FFu);
    EXPECT_EQ(line.clip.width, 640);
    ASSERT_EQ(headless->drawnFills().size(), fills + 1);
    EXPECT_EQ(headless->drawnFills().back().rect.width, 5);
    EXPECT_EQ(headless->drawnFills().back().rgb, 0xFF0000u);
    EXPECT_EQ(Pixel(10, 10), 0u) << "drawn into memory as well";
    EXPECT_EQ(Pixel(1, 1), 0u);
    EXPECT_EQ(headless->readBacks(), 0);
    Pump();
    EXPECT_EQ(headless->presentCount(), presents);

    // Beyond what a display server takes: memory is read back, then drawn and presented.
    Line(-40000, 50, 40000, 50, RGB(0, 255, 0));
    EXPECT_EQ(headless->readBacks(), 1);
    EXPECT_EQ(Pixel(100, 50), 0x00FF00u);
    Pump();
    ASSERT_EQ(headless->presentCount(), presents + 1);
    for (const auto& r : headless->lastPresented(native)) {
        EXPECT_LE(r.y, 50);
        EXPECT_GT(r.y + r.height, 50);
        EXPECT_LE(r.height, gdi::TileMap::kTile);
    }
    // Up to date again, and reading it needs no new read-back.
    HDC reader = GetDC(window);
    EXPECT_EQ(GetPixel(reader, 100, 50), RGB(0, 255, 0));
    ReleaseDC(window, reader);
    EXPECT_EQ(headless->readBacks(), 1);
}

// A tick of the saver: outlines in two pens of one colour, then the old ones painted over
// in black. The server gets one run per colour, in the order drawn, by the time the DC is
// released; a fill between lines ends a run.
TEST_F(ServerDrawn, LinesOfOneColourGoOutAsOneRunInTheirOrder) {
    const size_t before = headless->drawnLines().size();
    const int runs = headless->lineRuns();
    HDC dc = GetDC(window);
    HPEN first = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN second = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, first);
    const POINT outline[] = {{10, 10}, {100, 20}, {90, 80}, {20, 70}, {10, 10}};
    auto draw = [&](HPEN pen, int shift) {
        SelectObject(dc, pen);
        MoveTo(dc, outline[0].x + shift, outline[0].y);
        for (int i = 1; i < 5; ++i)
            LineTo(dc, outline[i].x + shift, outline[i].y);
    };
    draw(first, 0);
    draw(second, 200);
    draw(black, 5);
    RECT box{300, 300, 310, 310};
    FillRect(dc, &box, (HBRUSH)GetStockObject(WHITE_BRUSH));
    draw(black, 400);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DeleteObject(first);
    DeleteObject(second);
    DeleteObject(black);

    EXPECT_EQ(headless->lineRuns() - runs, 3) << "white, black, and black after the fill";
    const auto& lines = headless->drawnLines();
    ASSERT_EQ(lines.size() - before, 16u);
    const int firstX[] = {10, 100, 90, 20, 210, 300, 290, 220, 15, 105, 95, 25, 410, 500, 490, 420};
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(lines[before + i].x0, firstX[i]) << "line " << i;
        EXPECT_EQ(lines[before + i].rgb, i < 8 ? 0xFFFFFFu : 0u) << "line " << i;
    }
}

// The lines after the first of a run join it without their colour and clip being compared
// again; still every line goes out in the pen and clip its DC has at that moment, however
// DCs, pens, clips and saved states take turns, and a DC got after another was released
// (which may reuse its handle) starts with the black pen.
TEST_F(ServerDrawn, EveryLineGoesOutInThePenAndClipOfItsDcAtThatMoment) {
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HPEN none = CreatePen(PS_NULL, 1, 0);
    HDC a = GetDC(window), b = GetDC(window);
    SelectObject(a, red);
    SelectObject(b, blue);
    struct Expected {
        uint32_t rgb;
        int clipWidth;
    };
    std::vector<Expected> expected;
    const size_t before = headless->drawnLines().size();
    // Two lines from the DC; what they should go out as (nothing for rgb 1: a null pen).
    auto outline = [&](HDC dc, uint32_t rgb, int clipWidth) {
        MoveTo(dc, 1, 1);
        LineTo(dc, 30, 30);
        LineTo(dc, 60, 1);
        if (rgb != 1) expected.insert(expected.end(), 2, Expected{rgb, clipWidth});
    };
    outline(a, 0xFF0000, 640);
    outline(b, 0x0000FF, 640);
    outline(a, 0xFF0000, 640);
    SelectObject(a, blue);
    outline(a, 0x0000FF, 640);
    const int saved = SaveDC(a);
    SelectObject(a, red);
    outline(a, 0xFF0000, 640);
    IntersectClipRect(a, 0, 0, 100, 480);
    outline(a, 0xFF0000, 100);
    outline(b, 0x0000FF, 640);
    SelectObject(a, none);
    outline(a, 1, 0);
    RestoreDC(a, saved);
    outline(a, 0x0000FF, 640);
    SelectObject(b, GetStockObject(BLACK_PEN));
    ReleaseDC(window, b);
    b = GetDC(window);
    outline(b, 0x000000, 640);
    outline(a, 0x0000FF, 640);
    SelectObject(a, GetStockObject(BLACK_PEN));
    ReleaseDC(window, a);
    ReleaseDC(window, b);
    for (HPEN pen : {red, blue, none})
        EXPECT_TRUE(DeleteObject(pen));

    const auto& lines = headless->drawnLines();
    ASSERT_EQ(lines.size() - before, expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[before + i].rgb, expected[i].rgb) << "line " << i;
        EXPECT_EQ(lines[before + i].clip.width, expected[i].clipWidth) << "line " << i;
        EXPECT_EQ(lines[before + i].x1, i % 2 ? 60 : 30) << "line " << i;
    }
}

// What of a DC's clip lies on the surface is worked out once and kept until the surface
// changes its size: a DC got before the window shrank draws only on what is left of it.
TEST_F(ServerDrawn, ALineAfterTheWindowShrankIsClippedToItsNewSize) {
    HDC dc = GetDC(window);
    const size_t before = headless->drawnLines().size();
    auto line = [&] {
        MoveTo(dc, 0, 100);
        LineTo(dc, 600, 100);
        ReleaseDC(window, GetDC(window)); // another DC's end hands the run on
    };
    line();
    MoveWindow(window, 0, 0, 320, 240, FALSE);
    line();
    ReleaseDC(window, dc);
    const auto& lines = headless->drawnLines();
    ASSERT_EQ(lines.size() - before, 2u);
    EXPECT_EQ(lines[before].clip.width, 640);
    EXPECT_EQ(lines[before + 1].clip.width, 320);
    EXPECT_EQ(lines[before + 1].clip.height, 240);
}

// A run holds as many lines as are drawn in its colour, in their order; a line beyond what
// the server takes ends it, is drawn by the platform, and the lines after it start anew.
TEST_F(ServerDrawn, ALongRunStaysWholeAndALineBeyondTheServerEndsIt) {
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, white);
    const size_t before = headless->drawnLines().size();
    const int runs = headless->lineRuns();
    constexpr int kLines = 300, kFar = 150;
    for (int i = 0; i < kLines; ++i) {
        if (i == kFar) {
            MoveTo(dc, -40000, 200);
            LineTo(dc, 40000, 200);
            continue;
        }
        MoveTo(dc, i, 10);
        LineTo(dc, i, 100);
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DeleteObject(white);

    EXPECT_EQ(headless->lineRuns() - runs, 2) << "before and after the far line";
    EXPECT_EQ(headless->readBacks(), 1) << "the far line is drawn in memory";
    EXPECT_EQ(Pixel(320, 200), 0xFFFFFFu);
    const auto& lines = headless->drawnLines();
    ASSERT_EQ(lines.size() - before, size_t(kLines - 1));
    for (int i = 0, n = 0; i < kLines; ++i) {
        if (i == kFar) continue;
        EXPECT_EQ(lines[before + n].x0, i) << "line " << i;
        EXPECT_EQ(lines[before + n].y1, 100) << "line " << i;
        ++n;
    }
}

// Lines of one colour drawn through DCs with different clips: a run ends where the clip
// changes, and a line that shows nowhere neither draws nor ends the run.
TEST_F(ServerDrawn, ARunEndsWhereTheClipChanges) {
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HDC whole = GetDC(window), part = GetDC(window), none = GetDC(window);
    IntersectClipRect(part, 0, 0, 100, 100);
    IntersectClipRect(none, 0, 0, 0, 0);
    for (HDC dc : {whole, part, none})
        SelectObject(dc, white);
    struct Step {
        HDC dc;
        int x;
    };
    const Step steps[] = {{whole, 10}, {whole, 20}, {none, 30}, {none, 35},
                          {whole, 40}, {part, 50},  {part, 60}, {whole, 70}};
    const size_t before = headless->drawnLines().size();
    const int runs = headless->lineRuns();
    for (const Step& step : steps) {
        MoveTo(step.dc, step.x, 5);
        LineTo(step.dc, step.x, 50);
    }
    for (HDC dc : {whole, part, none}) {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        ReleaseDC(window, dc);
    }
    DeleteObject(white);

    EXPECT_EQ(headless->lineRuns() - runs, 3) << "whole, part, whole";
    const auto& lines = headless->drawnLines();
    ASSERT_EQ(lines.size() - before, 6u);
    const int x[] = {10, 20, 40, 50, 60, 70};
    const int clipWidth[] = {640, 640, 640, 100, 100, 640};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(lines[before + i].x0, x[i]) << "line " << i;
        EXPECT_EQ(lines[before + i].clip.width, clipWidth[i]) << "line " << i;
    }
}

TEST_F(ServerDrawn, ACoveringWindowKeepsMemoryUpToDateUntilTheExposureAfterIt) {
    HWND cover = CreateWindowEx(0, "Lines", "", WS_POPUP, 50, 20, 60, 40, 0, 0, 1, nullptr);
    ASSERT_TRUE(cover);
    Pump();
    EXPECT_EQ(headless->readBacks(), 0) << "a hidden window covers nothing";
    ShowWindow(cover, SW_SHOW);
    EXPECT_EQ(headless->readBacks(), 1) << "read back before the cover showed";
    Pump();
    Line(0, 30, 200, 30, RGB(255, 255, 0)); // under the cover, partly
    EXPECT_EQ(Pixel(70, 30), 0xFFFF00u);
    DestroyWindow(cover);
    Line(0, 40, 200, 40, RGB(255, 255, 0)); // before the exposure: still kept
    EXPECT_EQ(Pixel(70, 40), 0xFFFF00u);

    const int presents = headless->presentCount();
    backend::Event exposed;
    exposed.type = backend::EventType::Exposed;
    exposed.window = native;
    headless->post(exposed);
    Pump();
    ASSERT_EQ(headless->presentCount(), presents + 1);
    ASSERT_EQ(headless->lastPresented(native).size(), 1u);
    EXPECT_EQ(headless->lastPresented(native)[0].width, 640);
    EXPECT_EQ(headless->lastPresented(native)[0].height, 480);

    Line(0, 60, 200, 60, RGB(255, 255, 0)); // the server's alone again
    EXPECT_EQ(Pixel(70, 60), 0u);
    EXPECT_EQ(headless->readBacks(), 1);
    EXPECT_EQ(headless->drawnLines().size(), 3u);
}

TEST_F(ServerDrawn, AnExposureMemoryCannotRepairPaintsTheWindowAgain) {
    Line(0, 30, 200, 30, RGB(255, 255, 0)); // memory is stale from here on
    const int erases = Erases;
    const int presents = headless->presentCount();
    backend::Event exposed;
    exposed.type = backend::EventType::Exposed;
    exposed.window = native;
    headless->post(exposed);
    Pump();
    EXPECT_EQ(Erases, erases + 1);
    EXPECT_EQ(headless->presentCount(), presents) << "stale memory put on the screen";
    EXPECT_EQ(headless->readBacks(), 0);
}

TEST_F(Gdi, TextHasRealMetricsAndDrawTextUnderlinesTheMnemonic) {
    HDC dc = GetDC(window);
    HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_GT(tm.tmHeight, 8);
    EXPECT_LT(tm.tmHeight, 20);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_LT(tm.tmAveCharWidth, 10);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    DWORD extent = GetTextExtent(dc, "Cancel", 6);
    EXPECT_GT(LOWORD(extent), 15);
    EXPECT_EQ(HIWORD(extent), tm.tmHeight);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "&Sound", 6)), LOWORD(GetTextExtent(dc, "&Sound", 6)));

    // "&&" is a plain "&", and the prefix takes no room.
    RECT calc{0, 0, 200, 0};
    DrawText(dc, "A&&B", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, LOWORD(GetTextExtent(dc, "A&B", 3)));
    calc = RECT{0, 0, 200, 0};
    DrawText(dc, "&Sound", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, LOWORD(GetTextExtent(dc, "Sound", 5)));

    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    RECT r{2, 2, 98, 30};
    DrawText(dc, "&Sound", -1, &r, DT_LEFT | DT_SINGLELINE);
    // The underline: a run of text-coloured pixels one row below the baseline, as wide
    // as the "S".
    int baseline = 2 + tm.tmAscent;
    int underlined = 0;
    for (int x = 0; x < 100; ++x)
        underlined += Pixel(x, baseline + 1) == 0xFFFFFFu;
    EXPECT_GE(underlined, 4);
    EXPECT_LE(underlined, LOWORD(GetTextExtent(dc, "S", 1)));
    int without = CountColour(0xFFFFFF);
    r = RECT{2, 32, 98, 58};
    DrawText(dc, "&Sound", -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(CountColour(0xFFFFFF), without); // "&" drawn as a character this time

    // Word breaking makes several lines of the font's height.
    RECT narrow{0, 0, 40, 0};
    int height = DrawText(dc, "one two three four", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(height, 3 * tm.tmHeight);
    EXPECT_LE(narrow.right, 40);

    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(font));
    ReleaseDC(window, dc);
}

} // namespace
