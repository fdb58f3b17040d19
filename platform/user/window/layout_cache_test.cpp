// A window's DC target and client size are kept between calls (an animation asks for both
// every frame); they must follow every change of the windows: a move or resize of the
// window or of a parent, showing and hiding, a new frame style, a host's resize.
#include "testing/platform_reset.h"
#include "user/user_state.h"
#include "user/window/draw_target.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Leaves every message to DefWindowProc, so the tests see the platform's own handling and nothing
// added by a window procedure.
LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterPlain() {
    WNDCLASS wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "Plain";
    ASSERT_TRUE(RegisterClass(&wc));
}

// The default value, all zeros, stands for "no pixel found", which is what the step with the
// hidden parent expects.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom excluded; all 0: none
    bool operator==(const Box&) const = default;
};
// Lets a failed EXPECT_EQ print both boxes as coordinates.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

// Three nested windows; the leaf's client area is filled through a DC got after each
// change, and lands where the windows now put it.
TEST(LayoutCache, ADcGotAfterAChangeDrawsWhereTheWindowNowIs) {
    auto& headless = platform_testing::ResetPlatform();
    RegisterPlain();
    // The popup has no frame, so its client corner is its window corner. The leaf therefore starts
    // at 20 + 5 = 25 across and 10 + 5 = 15 down, the first expected box.
    HWND top = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 1, nullptr);
    HWND mid = CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 20, 10, 100, 80, top, HMENU(1), 1,
                            nullptr);
    HWND leaf =
        CreateWindow("Plain", "", WS_CHILD | WS_VISIBLE, 5, 5, 30, 20, mid, HMENU(2), 1, nullptr);
    // The children draw into the surface of their top-level window, so this one framebuffer shows
    // the leaf's fill too.
    const backend::NativeWindowId native = headless.windows().back().id;

    // Where the leaf's fill lands in the top window's pixels, found by its colour.
    auto filled = [&](uint32_t rgb) {
        // The DC and the client rectangle are both fetched afresh on every call, so a stale target
        // or a stale size would each show up in the pixels.
        HDC dc = GetDC(leaf);
        RECT client;
        GetClientRect(leaf, &client);
        HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        ReleaseDC(leaf, dc);
        auto fb = headless.framebuffer(native);
        // Starts inside out, with left and top at the far edges and right and bottom at 0, so the
        // first matching pixel sets all four sides.
        Box box{fb.width, fb.height, 0, 0};
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                if (fb.pixels[y * fb.pitch + x] == rgb) {
                    // Right and bottom are one past the last match: a fill whose last column is 54
                    // gives right = 55.
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        // With no match right is still 0, while one match makes it at least 1, so 0 can stand for
        // an empty result.
        return box.right == 0 ? Box{} : box;
    };

    // The expected boxes are in pixels of the top window. `change` is a plain function pointer, so
    // the lambdas cannot capture and get the three windows as arguments.
    struct Step {
        const char* what;
        void (*change)(HWND top, HWND mid, HWND leaf);
        Box expected;
    };
    // The steps build on each other, so their order matters. For "moved partly out of its parent"
    // the parent spans (50, 40) to (150, 120) and the leaf starts at (140, 110), so its 30 by 20
    // area is cut to 10 by 10. Once the parent has grown, the full size shows again.
    const Step steps[] = {
        {"as made", [](HWND, HWND, HWND) {}, {25, 15, 55, 35}},
        {"the window moved",
         [](HWND, HWND, HWND leaf) { MoveWindow(leaf, 10, 12, 30, 20, TRUE); },
         {30, 22, 60, 42}},
        {"its parent moved",
         [](HWND, HWND mid, HWND) { MoveWindow(mid, 50, 40, 100, 80, TRUE); },
         {60, 52, 90, 72}},
        {"moved partly out of its parent",
         [](HWND, HWND, HWND leaf) { MoveWindow(leaf, 90, 70, 30, 20, TRUE); },
         {140, 110, 150, 120}},
        {"the parent grew",
         [](HWND, HWND mid, HWND) { MoveWindow(mid, 50, 40, 200, 150, TRUE); },
         {140, 110, 170, 130}},
        {"the parent hidden", [](HWND, HWND mid, HWND) { ShowWindow(mid, SW_HIDE); }, {}},
        {"the parent shown again",
         [](HWND, HWND mid, HWND) { ShowWindow(mid, SW_SHOW); },
         {140, 110, 170, 130}},
        {"the top window shrank",
         [](HWND top, HWND, HWND) { MoveWindow(top, 0, 0, 160, 125, TRUE); },
         {140, 110, 160, 125}},
        {"the window resized",
         [](HWND, HWND, HWND leaf) { MoveWindow(leaf, 0, 0, 4, 3, TRUE); },
         {50, 40, 54, 43}},
    };
    // Each step fills with a new colour, because the pixels of earlier fills may still be in the
    // framebuffer and would widen the box that is found.
    uint32_t rgb = 0x102030;
    for (const Step& step : steps) {
        step.change(top, mid, leaf);
        EXPECT_EQ(filled(rgb), step.expected) << step.what;
        rgb += 0x010101;
    }

    // A frame added to the top window moves its client area, and every child with it.
    SetWindowLong(top, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CAPTION);
    // The caption's height is not assumed: the expected corner comes from the leaf's screen
    // position less the window's.
    RECT window, client;
    GetWindowRect(top, &window);
    GetClientRect(top, &client);
    POINT corner{0, 0};
    ClientToScreen(leaf, &corner);
    const int x = corner.x - window.left, y = corner.y - window.top;
    // Without a caption the leaf would sit at y = 40, the parent's offset plus 0, so anything
    // greater shows that the client area moved down.
    EXPECT_GT(y, 40) << "below the caption";
    // The last step left the leaf 4 by 3, which gives the size of this box.
    EXPECT_EQ(filled(rgb), (Box{x, y, x + 4, y + 3}));
    EXPECT_LT(client.bottom, 125) << "the caption takes its height from the client area";
    platform_testing::ResetPlatform();
}

// Random changes of a few windows: after each, what GetDrawTarget keeps is what the
// windows give when worked out anew, and so is the client size.
TEST(LayoutCache, KeptTargetsAgreeWithTargetsWorkedOutAnew) {
    auto& headless = platform_testing::ResetPlatform();
    RegisterPlain();
    // The fixed seed makes a failing step number come up again when the same build is run again.
    std::mt19937 random(77);
    // Gives 0 to n - 1, so an argument must not exceed the length of the list it indexes, as with
    // the five entries of `frames`.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const DWORD frames[] = {0, WS_BORDER, WS_CAPTION, WS_THICKFRAME, WS_CAPTION | WS_THICKFRAME};
    std::vector<HWND> windows;
    // The surface pointer is compared as well, so a target kept past a change of its surface
    // counts as a mismatch.
    auto same = [](const user::DrawTarget& a, const user::DrawTarget& b) {
        return a.surface == b.surface && a.originX == b.originX && a.originY == b.originY &&
               a.clip.left == b.clip.left && a.clip.top == b.clip.top &&
               a.clip.right == b.clip.right && a.clip.bottom == b.clip.bottom;
    };
    for (int step = 0; step < 3000; ++step) {
        // Drops dead handles before one is picked, so a window destroyed in an earlier step is not
        // chosen again.
        std::erase_if(windows, [](HWND h) { return !IsWindow(h); });
        HWND some = windows.empty() ? 0 : windows[size_t(pick(int(windows.size())))];
        switch (pick(9)) {
        case 0:
            windows.push_back(CreateWindow("Plain", "", WS_POPUP | frames[pick(5)] | WS_VISIBLE,
                                           pick(300), pick(200), 20 + pick(200), 20 + pick(200), 0,
                                           0, 1, nullptr));
            break;
        case 1:
            // Three in four children start visible. The parent may itself be a child, so nesting
            // can grow to any depth.
            if (some)
                windows.push_back(CreateWindow("Plain", "", WS_CHILD | (pick(4) ? WS_VISIBLE : 0),
                                               pick(80), pick(80), 5 + pick(80), 5 + pick(80), some,
                                               HMENU(step), 1, nullptr));
            break;
        case 2:
            // Destroying only one time in four lets the set of windows grow rather than stay near
            // empty.
            if (some && pick(4) == 0) DestroyWindow(some);
            break;
        case 3:
            ShowWindow(some, pick(2) ? SW_SHOW : SW_HIDE);
            break;
        case 4:
        case 5:
            // Positions run from -20 to 179 and sizes from 0 to 249, so windows also stick out of
            // their parents, end up empty, or hold a frame larger than themselves.
            MoveWindow(some, pick(200) - 20, pick(200) - 20, pick(250), pick(250), pick(2));
            break;
        case 6:
            // Only the frame bits are replaced. The others, such as WS_CHILD and WS_VISIBLE, are
            // carried over, so the step changes the insets and not the kind of window.
            if (some)
                SetWindowLong(some, GWL_STYLE,
                              (GetWindowLong(some, GWL_STYLE) &
                               ~LONG(WS_CAPTION | WS_BORDER | WS_THICKFRAME)) |
                                  LONG(frames[pick(5)]));
            break;
        case 7:
            if (some) SetWindowLong(some, GWL_EXSTYLE, pick(2) ? WS_EX_DLGMODALFRAME : 0);
            break;
        case 8:
            // The host of a window gives it another size.
            if (!headless.windows().empty()) {
                // The event is only queued here; the message loop below lets it take effect before
                // the comparison.
                backend::Event resized;
                resized.type = backend::EventType::Resized;
                resized.window =
                    headless.windows()[size_t(pick(int(headless.windows().size())))].id;
                resized.width = 10 + pick(300);
                resized.height = 10 + pick(300);
                headless.post(resized);
            }
            break;
        }
        MSG msg;
        // The limit of 50 keeps a step finite even if handling messages keeps producing more. What
        // is left over waits for the next step.
        for (int n = 0; n < 50 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++n)
            DispatchMessage(&msg);
        // Every living window is checked, not just the changed one, since a change to a parent
        // also shifts or clips its descendants.
        for (HWND h : windows) {
            if (!IsWindow(h)) continue;
            for (bool whole : {false, true}) {
                user::DrawTarget kept, anew;
                // Working the target out anew does not write the kept one, so the second call
                // cannot hide a stale result of the first.
                ASSERT_TRUE(user::GetDrawTarget(h, whole, kept));
                ASSERT_TRUE(user::GetDrawTargetAnew(h, whole, anew));
                // Stops at the first mismatch, so the step named is the one whose change was
                // missed.
                ASSERT_TRUE(same(kept, anew)) << "step " << step << (whole ? ", whole" : "");
            }
            RECT client;
            GetClientRect(h, &client);
            const user::Window* w = user::Find(h);
            // GetClientRect answers from the kept layout, while ClientWidth is asked directly
            // about the window as it is now.
            ASSERT_EQ(client.right, user::ClientWidth(*w)) << "step " << step;
            ASSERT_EQ(client.bottom, user::ClientHeight(*w)) << "step " << step;
        }
    }
    platform_testing::ResetPlatform();
}

} // namespace
