// The window manager through its C-style interface, on the headless backend.
#include "user/message/message_filter.h"
#include "testing/platform_reset.h"
#include "win16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// One message as a window procedure received it. lParam is left out, so comparisons do not depend
// on pointers or packed coordinates.
struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    bool operator==(const Logged&) const = default;
};
// Filled by RecordingProc for all windows in order of arrival. Tests clear it to look only at what
// follows.
std::vector<Logged> logged;
// A plain function pointer, so a lambda assigned to it must not capture anything.
LRESULT (*answer)(HWND, UINT, WPARAM, LPARAM) = nullptr; // per-test overrides

// Logs first and then asks the override, so messages that a test swallows still show up in the
// log.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    logged.push_back({hwnd, message, wParam});
    if (answer) {
        LRESULT r = answer(hwnd, message, wParam, lParam);
        if (r != LRESULT(0x7FFF)) return r;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
// An override returns this to say that DefWindowProc should handle the message. A real result of
// the same value could not be told apart from it.
constexpr LRESULT kDefault = 0x7FFF;

// The messages one window got, in order. An empty filter lets everything through.
std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> only = {}) {
    std::vector<UINT> list;
    for (const Logged& l : logged)
        if (l.hwnd == hwnd &&
            (only.size() == 0 || std::find(only.begin(), only.end(), l.message) != only.end()))
            list.push_back(l.message);
    return list;
}

// Each test starts on a freshly reset platform with an empty log, no override and the class
// "Recorder" registered. Popup and Child make windows whose messages land in the log, and Pump
// delivers what is waiting.
class WindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        headless = &platform_testing::ResetPlatform();
        logged.clear();
        // The override is global, so one left by a test that stopped early would otherwise reach
        // into the next.
        answer = nullptr;
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.hbrBackground = GetStockObject(BLACK_BRUSH);
        wc.lpszClassName = "Recorder";
        ASSERT_TRUE(RegisterClass(&wc));
    }
    void TearDown() override { platform_testing::ResetPlatform(); }

    HWND Popup(DWORD style = WS_POPUP | WS_VISIBLE, int w = 200, int h = 100, HWND owner = 0) {
        // The class was registered as "Recorder": creating by "recorder" relies on names matching
        // without regard to case. The fixed corner (10, 20) is what the mouse tests reckon from.
        return CreateWindowEx(0, "recorder", "Title", style, 10, 20, w, h, owner, 0, 1, nullptr);
    }
    HWND Child(HWND parent, int id, int x, int y, int w, int h) {
        // The id travels in the menu argument, which for a child window is its control id.
        return CreateWindow("Recorder", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, HMENU(id), 1,
                            nullptr);
    }
    // Runs the loop until it would wait; returns the messages dispatched.
    std::vector<MSG> Pump() {
        // Does not wait for timers that are still to come, since PeekMessage returns at once when
        // nothing is ready.
        std::vector<MSG> seen;
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            seen.push_back(msg);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        return seen;
    }

    // Borrowed from the platform. It is taken anew in SetUp because each reset supplies the
    // backend to use.
    backend::headless::HeadlessBackend* headless = nullptr;
};

TEST_F(WindowManager, CreationAndDestructionSendTheirMessagesInOrder) {
    HWND top = Popup();
    ASSERT_TRUE(top);
    HWND child = Child(top, 7, 5, 5, 20, 20);
    ASSERT_TRUE(child);
    // The window is created visible, so WM_SHOWWINDOW arrives during creation, after the first
    // size and position.
    EXPECT_EQ(MessagesOf(top, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 7);
    EXPECT_EQ(GetParent(child), top);

    logged.clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<Logged> order;
    for (const Logged& l : logged)
        if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) order.push_back(l);
    // The window hears WM_DESTROY first, then its children are destroyed, then it gets
    // WM_NCDESTROY last.
    EXPECT_EQ(order, (std::vector<Logged>{{top, WM_DESTROY, 0},
                                          {child, WM_DESTROY, 0},
                                          {child, WM_NCDESTROY, 0},
                                          {top, WM_NCDESTROY, 0}}));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(headless->windows().empty());
}

TEST_F(WindowManager, FullScreenTopmostPopupGetsTheDesktopImage) {
    // One pixel for each point of the default 640 x 480 screen.
    std::vector<uint32_t> desktop(640 * 480, 0x123456);
    headless->setDesktopImage(desktop);
    HWND saver = CreateWindowEx(WS_EX_TOPMOST, "Recorder", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0,
                                1, nullptr);
    // A second, small popup shows that the marks belong to the window that covers the screen and
    // not to every popup.
    HWND dialog = Popup(WS_POPUP | WS_VISIBLE, 120, 80);
    auto windows = headless->windows();
    // Must hold before the two entries are indexed below.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_TRUE(windows[0].spec.fullScreenTopmost);
    EXPECT_TRUE(windows[0].spec.startWithDesktopImage);
    EXPECT_FALSE(windows[1].spec.fullScreenTopmost);
    EXPECT_EQ(windows[1].spec.title, "Title");
    EXPECT_EQ(windows[1].spec.width, 120);
    RECT r;
    // The client area is the full screen: this popup loses nothing to a frame.
    GetClientRect(saver, &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    (void)dialog;
}

TEST_F(WindowManager, QueueOrderAndQuit) {
    HWND w = Popup();
    Pump();
    logged.clear();
    PostMessage(w, WM_USER + 1, 1, 0);
    PostMessage(w, WM_USER + 2, 2, 0);
    // The 5 is the length of "Title", the text that Popup gives its windows.
    EXPECT_EQ(SendMessage(w, WM_GETTEXTLENGTH, 0, 0), 5); // sent at once, before the posted ones
    PostQuitMessage(3);
    // Posted after the quit, so the loop below ends without ever seeing it.
    PostMessage(w, WM_USER + 3, 3, 0);
    MSG msg;
    std::vector<UINT> got;
    // GetMessage returns 0 for WM_QUIT but still fills in msg, which is why the exit code can be
    // read after the loop.
    while (GetMessage(&msg, 0, 0, 0)) {
        got.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3);
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT>{WM_GETTEXTLENGTH, WM_USER + 1, WM_USER + 2}));
}

TEST_F(WindowManager, TimersTickAtTheirPeriodInVirtualTimeWithoutPilingUp) {
    HWND w = Popup();
    // For a timer with a window, the id that was asked for comes back.
    ASSERT_EQ(SetTimer(w, 200, 25, nullptr), 200);
    std::vector<uint32_t> ticks;
    MSG msg;
    // The size is tested first, so no fifth message is fetched and the clock stays at 100.
    while (ticks.size() < 4 && GetMessage(&msg, 0, 0, 0)) {
        if (msg.message == WM_TIMER) {
            EXPECT_EQ(msg.wParam, 200);
            ticks.push_back(headless->nowMs());
        }
        DispatchMessage(&msg);
    }
    // Nothing else is waiting, so the virtual clock moves straight from one due time to the next,
    // 25 ms apart.
    EXPECT_EQ(ticks, (std::vector<uint32_t>{25, 50, 75, 100}));

    // A loop that falls far behind gets one WM_TIMER, not one per missed period.
    headless->advanceClock(1000);
    // 1000 ms hold 40 periods of 25 ms, but a single WM_TIMER must come out.
    int timers = 0;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        timers += msg.message == WM_TIMER;
    EXPECT_EQ(timers, 1);

    EXPECT_TRUE(KillTimer(w, 200));
    // Killing a timer that no longer exists reports failure.
    EXPECT_FALSE(KillTimer(w, 200));
    // With no timer and no input the headless script runs dry: the loop gets WM_QUIT.
    while (GetMessage(&msg, 0, 0, 0))
        EXPECT_NE(msg.message, WM_TIMER);
}

// With ZANDORINE_TIMER_LIMIT each timer set meanwhile gives that many messages and then
// none: tests that compare two runs stop both after the same ticks. Timers set without
// it tick on.
TEST_F(WindowManager, LimitedTimersFallSilentAfterTheirCount) {
    // In force for the next two timers only. It is removed before the third is set, whose ticks
    // then serve as the clock of the test.
    setenv("ZANDORINE_TIMER_LIMIT", "3", 1);
    HWND w = Popup();
    ASSERT_NE(SetTimer(w, 7, 25, nullptr), 0u);
    ASSERT_NE(SetTimer(w, 8, 10, nullptr), 0u);
    unsetenv("ZANDORINE_TIMER_LIMIT");
    ASSERT_NE(SetTimer(w, 9, 100, nullptr), 0u);
    int seven = 0, eight = 0, nine = 0;
    MSG msg;
    // Ten ticks of 100 ms make 1000 ms. Without the limit timer 7 would tick about 40 times by
    // then and timer 8 about 100 times.
    while (nine < 10 && GetMessage(&msg, 0, 0, 0)) {
        if (msg.message == WM_TIMER) {
            seven += msg.wParam == 7;
            eight += msg.wParam == 8;
            nine += msg.wParam == 9;
        }
        DispatchMessage(&msg);
    }
    EXPECT_EQ(nine, 10);
    EXPECT_EQ(headless->nowMs(), 1000u);
    EXPECT_EQ(seven, 3);
    EXPECT_EQ(eight, 3);
}

int timerProcCalls = 0;
// Counts only calls that carry WM_TIMER, so a call with a wrong message argument would leave the
// loop below short.
void CALLBACK CountingTimerProc(HWND, UINT message, UINT, DWORD) {
    timerProcCalls += message == WM_TIMER;
}

TEST_F(WindowManager, TimerWithProcedureCallsItOnDispatch) {
    timerProcCalls = 0;
    // With neither window nor id given, SetTimer picks the id, and that is the one KillTimer
    // needs.
    UINT id = SetTimer(0, 0, 10, FARPROC(CountingTimerProc));
    ASSERT_NE(id, 0);
    MSG msg;
    // The test has no window, so the count can rise only through DispatchMessage calling the
    // procedure.
    while (timerProcCalls < 3 && GetMessage(&msg, 0, 0, 0))
        DispatchMessage(&msg);
    EXPECT_EQ(timerProcCalls, 3);
    // Three periods of 10 ms.
    EXPECT_EQ(headless->nowMs(), 30u);
    EXPECT_TRUE(KillTimer(0, id));
}

TEST_F(WindowManager, PaintComesWhenTheQueueIsEmptyParentsFirst) {
    HWND top = Popup();
    HWND child = Child(top, 1, 10, 10, 30, 30);
    // Posted while both windows still need painting, to show that paint messages wait behind it.
    PostMessage(top, WM_USER, 0, 0);
    logged.clear();
    Pump();
    // Sets wParam to 0, since WM_ERASEBKGND carries a DC there whose value cannot be predicted.
    auto order = [&] {
        std::vector<Logged> list;
        for (const Logged& l : logged)
            if (l.message == WM_PAINT || l.message == WM_ERASEBKGND || l.message == WM_USER)
                list.push_back({l.hwnd, l.message, 0});
        return list;
    };
    // The erase follows WM_PAINT because it is sent from inside BeginPaint, which the default
    // handling of WM_PAINT calls.
    EXPECT_EQ(order(), (std::vector<Logged>{{top, WM_USER, 0},
                                            {top, WM_PAINT, 0},
                                            {top, WM_ERASEBKGND, 0},
                                            {child, WM_PAINT, 0},
                                            {child, WM_ERASEBKGND, 0}}));
    // Painted: nothing more to paint until something is invalidated. Invalidating the
    // parent where the child lies repaints the child as well; elsewhere it does not.
    logged.clear();
    Pump();
    EXPECT_TRUE(order().empty());
    // In the parent's client coordinates the child covers 10 to 40 both ways: the first rectangle
    // lies inside that, the second well to the right.
    RECT overChild{15, 15, 20, 20}, besideChild{100, 50, 120, 60};
    InvalidateRect(top, &besideChild, TRUE);
    Pump();
    EXPECT_EQ(MessagesOf(child, {WM_PAINT}).size(), 0u);
    InvalidateRect(top, &overChild, FALSE);
    Pump();
    EXPECT_EQ(MessagesOf(child, {WM_PAINT}).size(), 1u);
    // One paint for each of the two invalidations, counted since the log was last cleared.
    EXPECT_EQ(MessagesOf(top, {WM_PAINT}).size(), 2u);
}

TEST_F(WindowManager, RegisteredMessagesAreSharedByName) {
    UINT a = RegisterWindowMessage("ScreenSaver.Zandorine");
    // The same name in other letter case has to give the same number.
    UINT b = RegisterWindowMessage("SCREENSAVER.zandorine");
    UINT c = RegisterWindowMessage("Another");
    // Registered messages start at 0xC000, clear of the WM_USER range that programs number for
    // themselves.
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(RegisterWindowMessage(""), 0);
}

TEST_F(WindowManager, SetCursorPosClipsToTheScreen) {
    // The screen is 640 x 480, so the last point is (639, 479). Each coordinate is clipped by
    // itself: (-5, 3) becomes (0, 3) and (700, -1) becomes (639, 0).
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {{10, 20, 10, 20},
                 {640, 480, 639, 479},
                 {-5, 3, 0, 3},
                 {700, -1, 639, 0},
                 {639, 479, 639, 479}};
    for (const Case& c : cases) {
        SetCursorPos(c.x, c.y);
        POINT p;
        GetCursorPos(&p);
        EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y;
    }
}

// Two hooks: the newer passes everything on, the older swallows one message.
HHOOK olderNext = nullptr, newerNext = nullptr;
// The hook is 1 for the older and 2 for the newer, so the order of calls can be read from the
// list.
std::vector<std::pair<int, int>> hookCalls; // (hook, code)
LRESULT CALLBACK OlderHook(int code, WPARAM wParam, LPARAM lParam) {
    hookCalls.push_back({1, code});
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // A nonzero answer claims the message, and not calling DefHookProc ends the chain here. A
    // negative code is passed on without looking at the message.
    if (code >= 0 && msg->message == WM_USER + 9) return 1;
    return DefHookProc(code, wParam, lParam, &olderNext);
}
LRESULT CALLBACK NewerHook(int code, WPARAM wParam, LPARAM lParam) {
    hookCalls.push_back({2, code});
    // Returns what the rest of the chain answers, so the older hook's 1 reaches the caller.
    return DefHookProc(code, wParam, lParam, &newerNext);
}

TEST_F(WindowManager, MessageFilterHooksChainThroughDefHookProc) {
    hookCalls.clear();
    // SetWindowsHook returns the hook that was installed before. Each procedure hands that value
    // to DefHookProc as its link to the next.
    olderNext = SetWindowsHook(WH_MSGFILTER, OlderHook);
    EXPECT_EQ(olderNext, nullptr);
    newerNext = SetWindowsHook(WH_MSGFILTER, NewerHook);
    EXPECT_EQ(newerNext, HHOOK(OlderHook));

    MSG swallowed{0, WM_USER + 9, 0, 0, 0, {0, 0}};
    MSG passed{0, WM_USER + 1, 0, 0, 0, {0, 0}};
    // The newest hook runs first and the older one decides the result.
    EXPECT_EQ(user::CallMessageFilter(&swallowed, MSGF_DIALOGBOX), 1);
    EXPECT_EQ(user::CallMessageFilter(&passed, MSGF_MESSAGEBOX), 0);
    // Both hooks see both messages. The second number is the code passed in, 0 for the dialog box
    // and 1 for the message box.
    EXPECT_EQ(hookCalls, (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {2, 1}, {1, 1}}));

    // Removing the older hook leaves the newer one's link pointing past it.
    hookCalls.clear();
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, OlderHook));
    // With the older hook gone nobody claims the message, so the same call now gives 0.
    EXPECT_EQ(user::CallMessageFilter(&swallowed, MSGF_DIALOGBOX), 0);
    EXPECT_EQ(hookCalls, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, NewerHook));
    // With no hook left the filter answers 0 as well.
    EXPECT_EQ(user::CallMessageFilter(&swallowed, MSGF_DIALOGBOX), 0);
}

TEST_F(WindowManager, KeysAndTextBecomeKeyAndCharacterMessages) {
    HWND w = Popup();
    Pump();
    // Keys go to the focus, so the rest means nothing unless the new popup has it.
    ASSERT_EQ(GetFocus(), w);
    logged.clear();
    headless->key('A');
    headless->text("a");
    headless->key(VK_RETURN);
    // Pressed and not released, so the expected list has no WM_SYSKEYUP for P.
    headless->keyDown('P', backend::ModAlt);
    headless->key(VK_F10);
    Pump();
    std::vector<std::pair<UINT, WPARAM>> got;
    // The key and character messages have neighbouring numbers, so one range keeps them and drops
    // everything else.
    for (const Logged& l : logged)
        if (l.message >= WM_KEYDOWN && l.message <= WM_SYSCHAR)
            got.push_back({l.message, l.wParam});
    // Return makes its own WM_CHAR, ahead of its key-up, while the "a" comes from the separate
    // text event after the key. Alt turns P into the system messages, and F10 is a system key even
    // when pressed alone.
    EXPECT_EQ(got, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'A'},
                                                         {WM_KEYUP, 'A'},
                                                         {WM_CHAR, 'a'},
                                                         {WM_KEYDOWN, VK_RETURN},
                                                         {WM_CHAR, '\r'},
                                                         {WM_KEYUP, VK_RETURN},
                                                         {WM_SYSKEYDOWN, 'P'},
                                                         {WM_SYSCHAR, 'p'},
                                                         {WM_SYSKEYDOWN, VK_F10},
                                                         {WM_SYSKEYUP, VK_F10}}));
}

// A key's text follows the key: when handling the key press moves the focus (as a key that
// wakes a saver opens its password prompt), the character still goes where the key went,
// and only later typing reaches the new focus.
TEST_F(WindowManager, AKeysTextGoesWhereTheKeyWentEvenWhenItMovedTheFocus) {
    // Static, because the lambda given to answer cannot capture local variables.
    static HWND first, second;
    first = Popup();
    second = Popup();
    // The second popup took the focus when it was created, so it is handed back.
    SetFocus(first);
    Pump();
    answer = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (hwnd == first && message == WM_KEYDOWN) SetFocus(second);
        return kDefault;
    };
    logged.clear();
    headless->keyDown(VK_SPACE);
    headless->text(" ");
    headless->keyUp(VK_SPACE);
    headless->text("x"); // text with no key press just before it: the focus's
    Pump();
    // The space belongs to the key press that the first window got, although the focus had moved
    // by the time of its text.
    EXPECT_EQ(MessagesOf(first, {WM_CHAR}), std::vector<UINT>{WM_CHAR});
    // The key-up goes to the new focus, and so does the "x", which no key press precedes.
    EXPECT_EQ(MessagesOf(second, {WM_KEYUP, WM_CHAR}), (std::vector<UINT>{WM_KEYUP, WM_CHAR}));
}

TEST_F(WindowManager, MouseGoesToTheChildUnderThePointerAndDoubleClicks) {
    HWND top = Popup(WS_POPUP | WS_VISIBLE, 200, 100);
    HWND child = Child(top, 1, 50, 10, 40, 30);
    Pump();
    logged.clear();
    // Window at (10, 20): the child's client corner is at screen (60, 30).
    headless->click(65, 35);
    headless->click(66, 36); // quick and near: a double click
    // Screen (15, 25) is (5, 5) in the parent, left of and above the child at (50, 10).
    headless->click(15, 25); // the parent
    headless->advanceClock(0);
    Pump();
    // The second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN, which needs
    // CS_DBLCLKS in the class.
    EXPECT_EQ(MessagesOf(child, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    EXPECT_EQ(MessagesOf(top, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // WM_SETCURSOR comes before each mouse message.
    auto childSeq = MessagesOf(child, {WM_SETCURSOR, WM_LBUTTONDOWN});
    // Guards the index below against an empty list.
    ASSERT_GE(childSeq.size(), 2u);
    EXPECT_EQ(childSeq[0], WM_SETCURSOR);

    // With the capture, the mouse goes to the capturing window wherever it is.
    logged.clear();
    SetCapture(child);
    // This point is over the parent and outside the child, so only the capture can bring the move
    // to the child.
    headless->moveMouse(12, 22);
    Pump();
    EXPECT_EQ(MessagesOf(child, {WM_MOUSEMOVE}), (std::vector<UINT>{WM_MOUSEMOVE}));
    EXPECT_TRUE(MessagesOf(top, {WM_MOUSEMOVE}).empty());
    ReleaseCapture();
}

// An override for answer: returning 0 to WM_NCACTIVATE with wParam 0 is how a window declines to
// lose the activation. Other messages take the default path.
LRESULT RefuseDeactivation(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_NCACTIVATE && wParam == 0) return 0;
    return kDefault;
}

TEST_F(WindowManager, ActivationFollowsNewWindowsUnlessTheActiveOneRefuses) {
    HWND first = Popup();
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    HWND second = Popup();
    EXPECT_EQ(GetActiveWindow(), second);
    // The first WM_NCACTIVATE and WM_ACTIVATE come from gaining the activation at creation. The
    // second pair and WM_KILLFOCUS come from losing it to the second popup.
    EXPECT_EQ(
        MessagesOf(first, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}),
        (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));

    // Destroying the active window hands the activation on.
    DestroyWindow(second);
    EXPECT_EQ(GetActiveWindow(), first);

    answer = RefuseDeactivation;
    // The window is still created and shown. Only the activation stays where it was.
    HWND third = Popup();
    EXPECT_EQ(GetActiveWindow(), first); // kept: WM_NCACTIVATE(FALSE) answered 0
    answer = nullptr;
    // SetActiveWindow returns the window that was active before.
    EXPECT_EQ(SetActiveWindow(third), first);
    EXPECT_EQ(GetActiveWindow(), third);
}

TEST_F(WindowManager, KeyboardWindowCommands) {
    HWND first = Popup();
    HWND second = Popup();
    Pump();
    ASSERT_EQ(GetActiveWindow(), second);
    // Lists which system commands a window got, in order, by their wParam.
    auto commands = [](HWND hwnd) {
        std::vector<WPARAM> list;
        for (const Logged& l : logged)
            if (l.hwnd == hwnd && l.message == WM_SYSCOMMAND) list.push_back(l.wParam);
        return list;
    };

    // Alt+F4, Alt+Esc, Alt+Shift+Esc and Ctrl+Esc are commands to the active window; Ctrl+Esc
    // is not an Esc key at all.
    logged.clear();
    answer = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_SYSCOMMAND ? 0 : kDefault; // swallowed: nothing switches
    };
    // The keys are sent one after another and pumped once. That works because the override keeps
    // the second window active, so each command goes to it.
    headless->key(VK_F4, backend::ModAlt);
    headless->key(VK_ESCAPE, backend::ModAlt);
    headless->keyDown(VK_SHIFT, backend::ModAlt | backend::ModShift);
    headless->key(VK_ESCAPE, backend::ModAlt | backend::ModShift);
    headless->keyUp(VK_SHIFT, backend::ModAlt);
    headless->key(VK_ESCAPE, backend::ModCtrl);
    Pump();
    EXPECT_EQ(commands(second),
              (std::vector<WPARAM>{SC_CLOSE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_TASKLIST}));
    // None of the Esc presses, with Alt or with Ctrl, may leave a character behind.
    EXPECT_TRUE(MessagesOf(second, {WM_CHAR}).empty());
    answer = nullptr;

    // By default Alt+Esc and Alt+Tab switch to the other window, unless the active one
    // refuses to let the activation go.
    headless->key(VK_ESCAPE, backend::ModAlt);
    Pump();
    EXPECT_EQ(GetActiveWindow(), first);
    headless->key(VK_TAB, backend::ModAlt);
    Pump();
    EXPECT_EQ(GetActiveWindow(), second);
    // Now the active window says no, so neither Alt+Tab nor Alt+Esc may move the activation.
    answer = RefuseDeactivation;
    headless->key(VK_TAB, backend::ModAlt);
    headless->key(VK_ESCAPE, backend::ModAlt);
    Pump();
    EXPECT_EQ(GetActiveWindow(), second);
    answer = nullptr;

    // A disabled window is not switched to.
    EnableWindow(first, FALSE);
    // The first window was the only other candidate, so the activation stays.
    headless->key(VK_TAB, backend::ModAlt);
    Pump();
    EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(WindowManager, LosingTheDesktopFocusDeactivatesUnlessFocusMovesToAnotherOfOurWindows) {
    HWND a = Popup();
    HWND b = Popup();
    Pump();
    // The native ids stand in the order of creation: index 0 is a and index 1 is b.
    auto natives = headless->windows();
    ASSERT_EQ(natives.size(), 2u);
    logged.clear();
    // The desktop moves the focus between our own windows: lost and gained come together.
    headless->focusWindow(natives[0].id);
    Pump();
    EXPECT_EQ(GetActiveWindow(), a);
    // The focus stayed within the program, so no window is told that the program lost or gained
    // it.
    EXPECT_TRUE(MessagesOf(a, {WM_ACTIVATEAPP}).empty());

    // The focus leaves the program: WM_ACTIVATEAPP(FALSE) to every window, and the active
    // one is deactivated unless it refuses.
    logged.clear();
    // Set before the focus leaves, since the refusal has to be in place when the messages are
    // pumped.
    answer = RefuseDeactivation;
    headless->focusWindow(0);
    Pump();
    answer = nullptr;
    // The window is asked through WM_NCACTIVATE and refuses, so no WM_ACTIVATE follows.
    // WM_ACTIVATEAPP cannot be refused and arrives all the same.
    EXPECT_EQ(MessagesOf(a, {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP}),
              (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATEAPP}));
    EXPECT_EQ(MessagesOf(b, {WM_ACTIVATEAPP}), (std::vector<UINT>{WM_ACTIVATEAPP}));
    EXPECT_EQ(GetActiveWindow(), a);
    logged.clear();
    headless->focusWindow(natives[0].id);
    Pump();
    // The window hears WM_ACTIVATE on the way back although its refusal had kept it the active
    // window.
    EXPECT_EQ(MessagesOf(a, {WM_ACTIVATEAPP, WM_ACTIVATE}),
              (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE}));
}

TEST_F(WindowManager, SetCursorNoneHidesTheCursor) {
    HWND w = Popup();
    Pump();
    SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_TRUE(headless->cursorVisible());
    // SetCursor returns the cursor it replaces.
    EXPECT_EQ(SetCursor(0), LoadCursor(0, IDC_ARROW));
    EXPECT_FALSE(headless->cursorVisible());
    SetCursor(LoadCursor(0, IDC_ARROW));
    // ShowCursor keeps a count that starts at 0, and the cursor shows only while the count is not
    // negative. Hiding gives -1, and showing again gives 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(headless->cursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(headless->cursorVisible());
    (void)w;
}

TEST_F(WindowManager, ModalLoopDisablesTheOwnerAndKeepsTimersRunning) {
    HWND owner = Popup();
    SetTimer(owner, 1, 10, nullptr);
    HWND dialog = Popup(WS_POPUP | WS_VISIBLE, 100, 50, owner);
    int ticks = 0;
    bool ownerDisabledInLoop = false;
    user::ModalLoop loop;
    loop.window = dialog;
    loop.owner = owner;
    // The owner's state is sampled here because the loop enables the owner again before it
    // returns.
    loop.ended = [&] {
        ownerDisabledInLoop = !IsWindowEnabled(owner);
        return ticks >= 3;
    };
    // Counts the owner's ticks, which shows that disabling a window does not stop its timers.
    // Returning false lets the loop dispatch the message as usual.
    loop.preDispatch = [&](MSG& m) {
        ticks += m.message == WM_TIMER && m.hwnd == owner;
        return false;
    };
    EXPECT_TRUE(user::RunModalLoop(loop));
    EXPECT_TRUE(ownerDisabledInLoop);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Exactly three, so the loop asks ended again before it takes a fourth tick.
    EXPECT_EQ(ticks, 3);
    DestroyWindow(dialog);
    // Destroying the dialog gives the activation back to the owner, which by then is enabled
    // again.
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(WindowManager, FocusFallsBackToTheParentOfAChildThatGoes) {
    HWND top = Popup();
    HWND a = Child(top, 1, 0, 0, 10, 10);
    HWND b = Child(top, 2, 20, 0, 10, 10);
    // SetFocus returns the previous focus, which the popup had taken when it was activated.
    EXPECT_EQ(SetFocus(a), top);
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    SetFocus(b);
    // Destroying the focused child must have the same effect as hiding it did above.
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(WindowManager, ClicksOnADisabledOwnerBringTheModalWindowForward) {
    HWND owner = Popup(WS_POPUP | WS_VISIBLE, 300, 200);
    HWND modal = Popup(WS_POPUP | WS_VISIBLE, 50, 40, owner);
    EnableWindow(owner, FALSE);
    SetActiveWindow(owner); // the desktop put the owner in front
    Pump();
    logged.clear();
    // The owner covers (10, 20) to (310, 220) and the modal window (10, 20) to (60, 60), so this
    // point belongs to the owner alone.
    headless->click(200, 150); // on the owner, outside the modal window
    Pump();
    // The disabled owner hears nothing of the click. Its one effect is that the modal window
    // becomes active.
    EXPECT_TRUE(MessagesOf(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    EXPECT_EQ(GetActiveWindow(), modal);
}

TEST_F(WindowManager, WindowWordsLongsAndText) {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    // Six bytes hold a LONG at offset 2 but not at offset 4, which the calls below use to test the
    // bounds.
    wc.cbWndExtra = 6;
    wc.lpszClassName = "WithExtra";
    ASSERT_TRUE(RegisterClass(&wc));
    EXPECT_FALSE(RegisterClass(&wc)); // once only
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "WITHEXTRA", "Hello", WS_POPUP, 0, 0, 10, 10, 0, 0, 42,
                            nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(GetWindowWord(w, GWW_HINSTANCE), 42);
    // Exactly the style given at creation, so WS_VISIBLE has not crept in.
    EXPECT_EQ(DWORD(GetWindowLong(w, GWL_STYLE)), DWORD(WS_POPUP));
    EXPECT_EQ(DWORD(GetWindowLong(w, GWL_EXSTYLE)), DWORD(WS_EX_TOPMOST));
    // The extra bytes start out as zero, so the previous value is 0.
    EXPECT_EQ(SetWindowLong(w, 2, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(w, 2), 0x12345678);
    // Bytes 4 and 5 are not zero after the write above, so the 0 shows that a partly outside read
    // is refused as a whole.
    EXPECT_EQ(GetWindowLong(w, 4), 0); // beyond the extra bytes
    LONG token = GetWindowLong(w, GWL_WNDPROC);
    // The token stands in for a pointer here. The 5 is the length of "Hello", answered by the
    // procedure behind the token.
    EXPECT_EQ(CallWindowProc(WNDPROC(uintptr_t(uint32_t(token))), w, WM_GETTEXTLENGTH, 0, 0), 5);
    char buffer[4];
    // Four bytes leave room for three characters and the terminating zero, and the result counts
    // only the characters.
    EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Hel");
    SetWindowText(w, "Other");
    EXPECT_EQ(GetWindowTextLength(w), 5);
    EXPECT_FALSE(UnregisterClass("WithExtra", 0)); // a window still uses it
    DestroyWindow(w);
    // With its last window gone the class can be removed, again under a name in other letter case.
    EXPECT_TRUE(UnregisterClass("withextra", 0));
}

} // namespace
