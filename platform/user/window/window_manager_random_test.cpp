// Random sequences of window operations and input: the window manager keeps its
// invariants and leaves nothing behind.
#include "testing/object_counts.h"
#include "testing/platform_reset.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Painting takes a DC through BeginPaint and gives it back through EndPaint, which the DC count in
// the test checks. The line to (300, 200) runs past the windows as created, at most 219 on a side.
LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        MoveTo(dc, 0, 0);
        LineTo(dc, 300, 200);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(WindowManagerRandom, InvariantsHoldAndNothingLeaks) {
    auto& headless = platform_testing::ResetPlatform();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Plain;
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Random";
    ASSERT_TRUE(RegisterClass(&wc));
    // Counted once the class is registered and before the first window, as the level to come back
    // to at the end.
    const auto before = platform_testing::LiveObjectCounts();

    // A fixed seed makes a failing run repeatable in the same build. The order in which a call's
    // arguments are evaluated is up to the compiler, so another one may deal the numbers
    // differently.
    std::mt19937 random(1234);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<HWND> windows;
    for (int step = 0; step < 20000; ++step) {
        // Destroying a window takes its children along, so handles in the list can die without a
        // DestroyWindow of their own.
        windows.erase(
            std::remove_if(windows.begin(), windows.end(), [](HWND h) { return !IsWindow(h); }),
            windows.end());
        // While the list is empty this is 0, so several of the calls below are also tried with no
        // window.
        HWND some = windows.empty() ? 0 : windows[size_t(pick(int(windows.size())))];
        switch (pick(14)) {
        case 0:
            // Three in four start visible, and about one in three gets a random window as its
            // owner.
            windows.push_back(CreateWindow("Random", "top", WS_POPUP | (pick(4) ? WS_VISIBLE : 0),
                                           pick(600), pick(400), 20 + pick(200), 20 + pick(200),
                                           pick(3) ? 0 : some, 0, 1, nullptr));
            break;
        case 1:
        // Two cases out of fourteen make children, so trees grow deep enough to matter.
        case 2:
            if (some)
                windows.push_back(CreateWindow("Random", "child", WS_CHILD | WS_VISIBLE, pick(100),
                                               pick(100), 5 + pick(80), 5 + pick(80), some,
                                               HMENU(step), 1, nullptr));
            break;
        case 3:
            // Destroys only one time in three, so that creation outpaces it.
            if (some && pick(3) == 0) DestroyWindow(some);
            break;
        case 4:
            ShowWindow(some, pick(2) ? SW_SHOW : SW_HIDE);
            break;
        case 5:
            EnableWindow(some, pick(3) != 0);
            break;
        case 6:
            SetFocus(some);
            break;
        case 7:
            if (pick(4) == 0)
                SetCapture(some);
            else
                ReleaseCapture();
            break;
        case 8:
            headless.click(pick(700), pick(500), 1 + pick(3));
            break;
        case 9:
            headless.moveMouse(pick(700), pick(500));
            break;
        case 10:
            headless.key(pick(2) ? VK_TAB : 'A' + pick(26),
                         pick(2) ? unsigned(backend::ModAlt) : 0u);
            headless.text("x");
            break;
        case 11:
            // One time in four the desktop focus leaves the program, given as window 0.
            if (!headless.windows().empty())
                headless.focusWindow(
                    pick(3) ? headless.windows()[size_t(pick(int(headless.windows().size())))].id
                            : 0);
            break;
        case 12:
            MoveWindow(some, pick(500), pick(400), pick(300), pick(300), pick(2));
            break;
        case 13:
            InvalidateRect(some, nullptr, TRUE);
            break;
        }
        MSG msg;
        // At most 50 messages a step, so that windows which keep causing messages cannot stall the
        // test.
        for (int n = 0; n < 50 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        HWND focus = GetFocus(), active = GetActiveWindow();
        ASSERT_TRUE(!focus || IsWindow(focus)) << step;
        // The focus, if there is one, is the active window or lies inside it.
        ASSERT_TRUE(!focus || focus == active || IsChild(active, focus)) << step;
        ASSERT_TRUE(!GetCapture() || IsWindow(GetCapture())) << step;
        // Checked after each step, so a leaked DC is reported at the step that lost it and not at
        // the end.
        ASSERT_EQ(platform_testing::LiveObjectCounts().dcs, before.dcs) << step;
    }
    // A parent earlier in the list may already have taken later entries with it, so DestroyWindow
    // also meets dead handles here.
    for (HWND h : windows)
        DestroyWindow(h);
    auto after = platform_testing::LiveObjectCounts();
    EXPECT_EQ(after.windows, before.windows);
    EXPECT_EQ(after.dcs, before.dcs);
    // The native windows must be gone as well, not only the window manager's own records.
    EXPECT_TRUE(headless.windows().empty());
    platform_testing::ResetPlatform();
}

} // namespace
