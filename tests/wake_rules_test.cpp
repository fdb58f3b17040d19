// The rules by which input ends the saver, driven through the whole module on the headless
// backend: which events wake, the dead zone of the pointer, the cursor nudge, the answers to
// system commands and deactivation, and the refused wake check.
#include "support/saver_script.h"

#include "host/host.h"
#include "host/host_procedures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using support::Child;
using support::Step;

// The screen is 320 x 240; the cursor starts at (100, 100).
constexpr int Right = 319, Bottom = 239;

// Feeds input and messages to the running saver and checks whether it ends and what it leaves in
// the cursor, the origin and the flags. The small functions below return steps, and a case strings
// them together with the lines it expects. Each step has an idle call of its own, so input queued
// by one is handled before the next runs. If the saver ends early, the remaining steps never run
// and their reports are missing. The last test instead sets several processes against each other
// in one shared folder.
Step Move(int x, int y) {
    return [=](Child& child) { child.backend.moveMouse(x, y); };
}
// Puts the cursor somewhere without a motion event (the run must not warp with motion).
Step Place(int x, int y) {
    // Holds only in cases with SilentWarps; otherwise the warp would queue a motion that the saver
    // judges by itself.
    return [=](Child& child) { child.backend.setCursorPos(x, y); };
}
// Sends a message to the saver window and reports the answer.
Step Send(UINT message, WPARAM wParam) {
    // SendMessage returns only when the window has answered, so the result is reported even if the
    // message ends the saver: "result 0" and then "ended 0".
    return [=](Child& child) {
        child.report("result " + std::to_string(SendMessage(SaverWindow, message, wParam, 0)));
    };
}
// A motion message whose rule reads the cursor where it is: records the origin there.
Step RecordOrigin() {
    // Where warps make motion, the origin is already recorded at the start; the cursor is then 0
    // away from it and nothing changes.
    return [](Child&) { SendMessage(SaverWindow, WM_MOUSEMOVE, 0, 0); };
}
Step Key(int vk, unsigned modifiers = 0) {
    return [=](Child& child) { child.backend.key(vk, modifiers); };
}
Step KeyUpOnly(int vk) {
    return [=](Child& child) { child.backend.keyUp(vk); };
}
Step Type(const char* text) {
    return [=](Child& child) { child.backend.text(text); };
}
// Button 1 is the left one, 2 the right and 3 the middle.
Step Press(int x, int y, int button) {
    return [=](Child& child) { child.backend.buttonDown(x, y, button); };
}
Step Release(int x, int y) {
    return [=](Child& child) { child.backend.buttonUp(x, y); };
}
// The first number tells whether a wake check is running, the second whether an origin is
// recorded: "flags 0 1" means no check and an origin.
Step ReportFlags() {
    return [](Child& child) {
        child.report("flags " + std::to_string(WakeCheckActive) + " " +
                     std::to_string(MouseOriginSet));
    };
}
// MouseOrigin has a meaning only while MouseOriginSet is true, so its numbers are not reported
// otherwise.
Step ReportOrigin() {
    return [](Child& child) {
        child.report(MouseOriginSet ? "origin " + std::to_string(MouseOrigin.x) + " " +
                                          std::to_string(MouseOrigin.y)
                                    : "no origin");
    };
}
Step ReportFocus() {
    return [](Child& child) {
        child.report(GetFocus() == SaverWindow ? "focus saver" : "focus elsewhere");
    };
}
// Rewrites the settings while the saver runs. The stream is a temporary that closes at the end of
// the statement, so the whole file is on disk before the next step.
Step ProtectWith(int value) {
    return [=](Child& child) {
        std::ofstream(child.settingsDir / "CONTROL.INI")
            << "[ScreenSaver.Zandorine]\nPWProtected=" << value << "\n";
    };
}
// Runs after the module has returned, so its line comes just before the closing "ended 0".
std::function<void(Child&, int)> ReportCursorAtEnd() {
    return [](Child& child, int) {
        int x, y;
        child.backend.cursorPos(x, y);
        child.report("cursor " + std::to_string(x) + " " + std::to_string(y));
    };
}

// Each flag has a bit of its own, so a case can combine them with |.
enum CaseFlags : unsigned {
    Plain = 0,
    SilentWarps = 1,  // SetCursorPos moves the cursor without a motion event
    ReportCursor = 2, // report where the cursor ended
    Protected = 4,    // PWProtected=1: a wake check shows the prompt, which Esc refuses
};

// Filled by position, so the order of the fields matters; a case that gives only startX keeps 100
// for startY.
struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> expected; // every reported line, the last one included
    unsigned flags = Plain;
    int startX = 100, startY = 100; // the cursor when the module starts
};

// Every case gets a child of its own, so no origin, flag or setting carries over to the next. The
// fatal check returns from this function and leaves out the cases that follow; it needs the void
// return type.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        support::SaverScript script;
        script.backend.warpGeneratesMotion = !(c.flags & SilentWarps);
        int x = c.startX, y = c.startY;
        // With motion on warps, this queues the motion that records the first origin.
        script.before = [x, y](Child& child) { child.backend.setCursorPos(x, y); };
        script.steps = c.steps;
        if (c.flags & ReportCursor) script.after = ReportCursorAtEnd();
        // The same file name that ProtectWith writes, so a step can replace this content later.
        if (c.flags & Protected)
            script.files["CONTROL.INI"] = "[ScreenSaver.Zandorine]\nPWProtected=1\n";
        // With the script's defaults the steps begin at idle call 3, and the saver has about 20
        // more calls, or 500 virtual ms, after the last step to end; "kept running" means that it
        // was still up then.
        support::RunResult result = support::RunSaverScript(script);
        ASSERT_TRUE(result.exited) << c.what << ": " << result.describe();
        EXPECT_EQ(result.lines, c.expected) << c.what << ": " << result.describe();
    }
}

// The distance is |dx| + |dy| and more than 3 wakes: (+2,+1) is 3 and stays, (+2,+2) is 4 and
// wakes, although (+3,0) lies farther off in a straight line and stays.
TEST(WakeRules, PointerMotion) {
    // The origin must not follow the pointer. If it did, the step from (101,102) to (98,99) would
    // count as 6 and wake, while the slow drift, one pixel at a time, would never wake at all.
    RunCases({
        {"the first motion only records",
         {ReportOrigin(), Move(300, 200), ReportOrigin()},
         {"no origin", "origin 300 200", "kept running"},
         SilentWarps},
        {"(+2,+1) stays", {RecordOrigin(), Move(102, 101)}, {"kept running"}},
        {"(-1,-2) stays", {RecordOrigin(), Move(99, 98)}, {"kept running"}},
        {"(+2,+2) wakes", {RecordOrigin(), Move(102, 102)}, {"ended 0"}},
        {"(+4,0) wakes", {RecordOrigin(), Move(104, 100)}, {"ended 0"}},
        {"(0,-4) wakes", {RecordOrigin(), Move(100, 96)}, {"ended 0"}},
        {"away and back in the dead zone stays",
         {RecordOrigin(), Move(102, 100), Move(101, 102), Move(98, 99), Move(100, 100)},
         {"kept running"}},
        {"slow drift wakes past 3",
         {RecordOrigin(), Move(101, 100), Move(102, 100), Move(103, 100), ReportFlags(),
          Move(103, 101)},
         {"flags 0 1", "ended 0"}},
        {"the message's own coordinates are not used",
         {RecordOrigin(),
          [](Child&) { SendMessage(SaverWindow, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200)); }},
         {"kept running"}},
    });
}

// A wParam of 0 means deactivation and 1 activation. Both deactivation messages use the pointer
// rule: (101,102) is 3 from the origin and stays, (104,100) is 4 and wakes. Activation passes even
// at 40 away. Most cases need silent warps, so that no origin exists before their own steps and
// Place adds no motion.
TEST(WakeRules, Deactivation) {
    RunCases({
        {"with no origin it records one",
         {Send(WM_ACTIVATE, 0), ReportOrigin()},
         {"result 0", "origin 100 100", "kept running"},
         SilentWarps},
        {"application deactivation records too",
         {Send(WM_ACTIVATEAPP, 0), ReportOrigin(), Move(104, 100)},
         {"result 0", "origin 100 100", "ended 0"},
         SilentWarps},
        {"near the origin it stays",
         {RecordOrigin(), Place(101, 102), Send(WM_ACTIVATEAPP, 0)},
         {"result 0", "kept running"},
         SilentWarps},
        {"far from the origin it wakes",
         {RecordOrigin(), Place(104, 100), Send(WM_ACTIVATE, 0)},
         {"result 0", "ended 0"},
         SilentWarps},
        {"activation does not look at the pointer",
         {RecordOrigin(), Place(140, 100), Send(WM_ACTIVATE, 1), Send(WM_ACTIVATEAPP, 1)},
         {"result 0", "result 0", "kept running"},
         SilentWarps},
        {"caption deactivation is refused while no check runs",
         {Send(WM_NCACTIVATE, 0)},
         {"result 0", "kept running"}},
    });
}

// The nudge moves the cursor by at most 1 on each axis, a distance of 2, which is inside the dead
// zone; so it is the press that ends the saver and not the motion. For the same reason the edge
// cases start the cursor at the point they press.
TEST(WakeRules, KeysAndButtons) {
    // One pixel in from the corner (319,239) on both axes: "318 238".
    const std::string corner = std::to_string(Right - 1) + " " + std::to_string(Bottom - 1);
    RunCases({
        {"a key wakes without any motion", {Key(VK_SPACE)}, {"ended 0"}, SilentWarps},
        {"a system key wakes", {Key('X', backend::ModAlt)}, {"ended 0"}},
        {"a system key message wakes", {Send(WM_SYSKEYDOWN, VK_F10)}, {"result 0", "ended 0"}},
        {"key releases and characters do not",
         {KeyUpOnly(VK_SPACE), Type("q"), Send(WM_KEYUP, 'Q'), Send(WM_CHAR, 'q'),
          Send(WM_SYSKEYUP, VK_F10)},
         {"result 0", "result 0", "result 0", "kept running"}},
        {"button releases and double clicks do not",
         {Release(100, 100), Send(WM_LBUTTONUP, 0), Send(WM_LBUTTONDBLCLK, 0),
          Send(WM_RBUTTONDBLCLK, 0), Send(WM_MBUTTONDBLCLK, 0)},
         {"result 0", "result 0", "result 0", "result 0", "kept running"}},
        {"left press: nudged right and up, wakes",
         {Press(100, 100, 1)},
         {"cursor 101 99", "ended 0"},
         ReportCursor},
        {"right press", {Press(100, 100, 2)}, {"cursor 101 99", "ended 0"}, ReportCursor},
        {"middle press", {Press(100, 100, 3)}, {"cursor 101 99", "ended 0"}, ReportCursor},
        {"press in the lower right corner: nudged left and up",
         {Press(Right, Bottom, 1)},
         {"cursor " + corner, "ended 0"},
         ReportCursor,
         Right,
         Bottom},
        {"press at the right edge only: the second move is clipped",
         {Press(Right, 100, 1)},
         {"cursor " + std::to_string(Right) + " 99", "ended 0"},
         ReportCursor,
         Right},
    });
}

// Result 0 alone does not tell swallowed from handled, since the closing command answers 0 too;
// the last line makes the difference. The command is compared as a whole, so SC_CLOSE + 1 is not
// taken for SC_CLOSE and reaches the default handling.
TEST(WakeRules, SystemCommands) {
    RunCases({
        {"SC_SCREENSAVE is swallowed",
         {Send(WM_SYSCOMMAND, SC_SCREENSAVE)},
         {"result 0", "kept running"}},
        {"SC_CLOSE is swallowed", {Send(WM_SYSCOMMAND, SC_CLOSE)}, {"result 0", "kept running"}},
        // Default handling of SC_CLOSE + 1 closes the window, as SC_CLOSE would.
        {"the low four bits are not masked off",
         {Send(WM_SYSCOMMAND, SC_CLOSE + 1)},
         {"result 0", "ended 0"}},
        {"a cursor request hides the cursor",
         {[](Child& child) {
             // Raises the show count first, so that the hidden cursor reported below is the work
             // of the message and not left over from the start.
             ShowCursor(TRUE);
             SendMessage(SaverWindow, WM_SETCURSOR, SaverWindow, 0);
             child.report(child.backend.cursorVisible() ? "cursor shown" : "cursor hidden");
         }},
         {"cursor hidden", "kept running"}},
    });
}

// Escape refuses the prompt. In the first case the refused key leaves the origin at (100,100). The
// move to (110,100) is 10 away, brings the prompt, and its refusal clears the origin. The move to
// (111,100) then only records, and (112,101) is 2 from there and stays. With the old origin kept,
// (111,100) would be 11 away and bring the prompt straight back.
TEST(WakeRules, RefusedWakeChecks) {
    RunCases({
        {"a refused key keeps the origin; a refused move clears it",
         {RecordOrigin(), Key(VK_SPACE), Key(VK_ESCAPE), ReportFlags(), ReportFocus(),
          Move(110, 100), Key(VK_ESCAPE), ReportFlags(), Move(111, 100), ReportOrigin(),
          Move(112, 101)},
         {"flags 0 1", "focus saver", "flags 0 0", "origin 111 100", "kept running"},
         Protected},
        {"a refused button press keeps the origin",
         {RecordOrigin(), Press(100, 100, 1), Key(VK_ESCAPE), ReportFlags(), ReportOrigin()},
         {"flags 0 1", "origin 100 100", "kept running"},
         Protected},
        {"protection is read at every check",
         {RecordOrigin(), Key(VK_SPACE), Key(VK_ESCAPE), ReportFlags(), ProtectWith(0),
          Key(VK_SPACE)},
         {"flags 0 1", "ended 0"},
         Protected},
        {"while a check runs, input starts no second one and deactivation is let through",
         {[](Child& child) {
              // Raises the flag by hand, so the module acts as during a check although no prompt
              // is open.
              WakeCheckActive = TRUE;
              // Any nonzero answer lets the deactivation through; the comparison turns it into a
              // plain 1.
              child.report("result " +
                           std::to_string(SendMessage(SaverWindow, WM_NCACTIVATE, 0, 0) != 0));
              // The key is handled only after this step has returned, so the flag has to stay up
              // until a later step lowers it.
              child.backend.key(VK_SPACE);
          },
          ReportFlags(), [](Child&) { WakeCheckActive = FALSE; }},
         {"result 1", "flags 1 1", "kept running"}},
    });
}

TEST(WakeRules, SecondInstanceEndsAtOnce) {
    // The runtime folder also holds the lock, so sharing it lets the runs see each other; with a
    // fresh folder each, every instance would start.
    auto desktopLock = std::make_shared<support::TempDir>();
    support::RunOptions first;
    first.commandLine = "/s";
    first.runtimeDir = desktopLock;
    first.backend.screenWidth = 320;
    first.backend.screenHeight = 240;
    first.backend.quitAfterMs = 600000;
    first.idle = [](Child& child) {
        // Only at the third call; the callback goes on running at later ones.
        if (child.idleCalls == 3) {
            child.report("ready");
            child.receive(); // until the second instances have run
            // Also reached when the parent closes the pipe, because receive returns an empty line
            // then.
            child.backend.key(VK_SPACE);
        }
    };
    support::ModuleRun running(first);
    // Waits until the first saver is up and holds the lock; a second instance started earlier
    // might win it.
    ASSERT_TRUE(running.waitForLine("ready"));

    for (const char* word : {"/s", "-S", "s"}) {
        support::RunOptions second;
        second.commandLine = word;
        second.runtimeDir = desktopLock;
        // A safety net: an instance that wrongly animates stops after a virtual minute, and its
        // report then shows a time other than 0.
        second.backend.quitAfterMs = 60000;
        // Reports from here and not from idle, since an instance that ends at once never becomes
        // idle. No windows and a clock at 0 show that it neither opened nor waited for anything.
        second.after = [](Child& child, int) {
            child.report("windows " + std::to_string(child.backend.windows().size()) +
                         " virtual ms " + std::to_string(child.backend.nowMs()));
        };
        support::RunResult result = support::RunModuleInChild(second);
        EXPECT_TRUE(result.ok(0)) << word << ": " << result.describe();
        EXPECT_EQ(result.lines, std::vector<std::string>{"windows 0 virtual ms 0"}) << word;
    }

    // The text does not matter, only that a line arrives. It must go out before wait, which reads
    // until the child ends and would otherwise sit there until the timeout.
    running.send("go");
    const support::RunResult& result = running.wait();
    EXPECT_TRUE(result.ok(0)) << result.describe();
}

} // namespace
