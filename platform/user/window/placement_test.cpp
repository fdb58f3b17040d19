// Where the platform puts a top-level window on a screen of several monitors: what the
// program centres on the screen, message boxes and the help viewer go to the monitor that
// holds the pointer.
#include "testing/platform_reset.h"
#include "user/window/placement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using backend::headless::HeadlessBackend;

// Two monitors side by side, the right one lower and shorter, on a 1600 x 600 screen.
backend::headless::Options TwoMonitors() {
    backend::headless::Options options;
    options.screenWidth = 1600;
    options.screenHeight = 600;
    // The server names the whole screen a monitor too, first, as Xvfb does.
    options.monitors = {{0, 0, 1600, 600}, {0, 0, 1000, 600}, {1000, 100, 600, 400}};
    return options;
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakePopup() {
    WNDCLASS cls{};
    cls.lpfnWndProc = PlainProc;
    cls.lpszClassName = "PlacementTestPopup";
    RegisterClass(&cls);
    return CreateWindowEx(0, "PlacementTestPopup", "", WS_POPUP, 10, 10, 200, 100, 0, 0, 0,
                          nullptr);
}

RECT RectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

TEST(Placement, TheMonitorOfThePointerTheNearestOneOrTheScreen) {
    struct Case {
        bool screenNamed; // the server names the whole screen a monitor too
        int x, y;
        RECT monitor;
    } cases[] = {
        {true, 500, 300, {0, 0, 1000, 600}},        {true, 1200, 200, {1000, 100, 1600, 500}},
        {true, 1599, 499, {1000, 100, 1600, 500}},  {true, 999, 0, {0, 0, 1000, 600}},
        {true, 1300, 560, {0, 0, 1600, 600}},       // below the right one: only the screen
        {false, 1300, 560, {1000, 100, 1600, 500}}, // ... or the nearest
        {false, 1100, 95, {1000, 100, 1600, 500}},  // 5 above the right, 101 off the left
        {false, 1010, 40, {0, 0, 1000, 600}},       // 11 off the left, 60 above the right
    };
    for (const Case& c : cases) {
        backend::headless::Options options = TwoMonitors();
        if (!c.screenNamed) options.monitors.erase(options.monitors.begin());
        HeadlessBackend& backend = platform_testing::ResetPlatform(options);
        backend.setCursorPos(c.x, c.y);
        RECT m = user::PointerMonitor();
        EXPECT_EQ(m.left, c.monitor.left) << c.x << "," << c.y;
        EXPECT_EQ(m.top, c.monitor.top) << c.x << "," << c.y;
        EXPECT_EQ(m.right, c.monitor.right) << c.x << "," << c.y;
        EXPECT_EQ(m.bottom, c.monitor.bottom) << c.x << "," << c.y;
    }
    platform_testing::ResetPlatform({});
    RECT whole = user::PointerMonitor();
    EXPECT_EQ(whole.right, 640);
    EXPECT_EQ(whole.bottom, 480);
}

TEST(Placement, AWindowMovedToTheMiddleOfTheScreenGoesToThePointersMonitor) {
    HeadlessBackend& backend = platform_testing::ResetPlatform(TwoMonitors());
    backend.setCursorPos(1200, 300);
    HWND popup = MakePopup();
    ASSERT_TRUE(popup);
    // Centred as the password prompt centres itself: half the screen less half the window.
    MoveWindow(popup, 1600 / 2 - 200 / 2, 600 / 2 - 100 / 2, 200, 100, FALSE);
    RECT r = RectOf(popup);
    EXPECT_EQ(r.left, 1000 + (600 - 200) / 2);
    EXPECT_EQ(r.top, 100 + (400 - 100) / 2);
    // An odd size centred by a division that drops the fraction counts as centred too.
    MoveWindow(popup, 1600 / 2 - 201 / 2, 600 / 2 - 101 / 2, 201, 101, FALSE);
    r = RectOf(popup);
    EXPECT_EQ(r.left, 1000 + (600 - 201) / 2);
    EXPECT_EQ(r.top, 100 + (400 - 101) / 2);
    // Anywhere else it goes where it is told.
    MoveWindow(popup, 100, 250, 200, 100, FALSE);
    r = RectOf(popup);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 250);
    // So does a window as large as the screen.
    MoveWindow(popup, 0, 0, 1600, 600, FALSE);
    EXPECT_EQ(RectOf(popup).left, 0);
    // A window larger than the monitor keeps its top left corner on it.
    MoveWindow(popup, 1600 / 2 - 800 / 2, 600 / 2 - 500 / 2, 800, 500, FALSE);
    r = RectOf(popup);
    EXPECT_EQ(r.left, 1000);
    EXPECT_EQ(r.top, 100);
    DestroyWindow(popup);
}

TEST(Placement, MessageBoxesAndTheHelpViewerOpenOnThePointersMonitor) {
    for (int pointerX : {300, 1300}) {
        HeadlessBackend& backend = platform_testing::ResetPlatform(TwoMonitors());
        backend.setCursorPos(pointerX, 300);
        const RECT m = user::PointerMonitor();
        RECT box{};
        backend.onIdle = [&](HeadlessBackend& b) {
            GetWindowRect(GetActiveWindow(), &box);
            b.key(VK_RETURN);
        };
        MessageBox(0, "Text", "Caption", MB_OK);
        backend.onIdle = nullptr;
        EXPECT_NEAR((box.left + box.right) / 2, (m.left + m.right) / 2, 1) << pointerX;
        EXPECT_NEAR((box.top + box.bottom) / 2, (m.top + m.bottom) / 2, 1) << pointerX;

        ASSERT_TRUE(WinHelp(0, "control.hlp", HELP_CONTENTS, 0));
        RECT viewer = RectOf(GetActiveWindow());
        EXPECT_GE(viewer.left, m.left) << pointerX;
        EXPECT_LE(viewer.right, m.right) << pointerX;
        EXPECT_GE(viewer.top, m.top) << pointerX;
        EXPECT_LE(viewer.bottom, m.bottom) << pointerX;
        WinHelp(0, "control.hlp", HELP_QUIT, 0);
    }
}

} // namespace
