// The F1 message-filter hook that WinMain installs: F1 in a dialog box becomes HelpMessage,
// posted to the dialog's top-level window; everything else is passed on or left alone as
// the kind of modal loop asks.
#include "support/saver_script.h"

#include "host/host.h"
#include "host/host_procedures.h"
#include "kernel/memory_stats.h"
#include "user/message/message_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using support::Child;

// A hook installed before the module starts: the older link of the chain.
HHOOK OlderNext;
// Set to 0 before each case, so it tells whether the filter passed that one message down the
// chain.
int OlderCalls;
LRESULT OlderHook(int code, WPARAM wParam, LPARAM lParam) {
    ++OlderCalls;
    (void)code;
    (void)wParam;
    (void)lParam;
    // A value told apart from the 0 and 1 of the other outcomes; seeing it as the filter's result
    // shows that the older hook's answer was handed back.
    return 77;
}

LRESULT PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Windows {
    HWND dialog = 0, group = 0, field = 0;
};

// Nests field in group in dialog, so that F1 in the field must climb two levels to reach the
// dialog. For a popup the parent argument names the owner, so dialog stays a top-level window
// although SaverWindow is given.
Windows MakeDialogLikeWindows() {
    WNDCLASS plain{};
    plain.lpfnWndProc = PlainWindowProc;
    plain.hInstance = SaverInstance;
    plain.lpszClassName = "HookTestWindow";
    RegisterClass(&plain);
    Windows w;
    w.dialog = CreateWindowEx(0, "HookTestWindow", "dialog", WS_POPUP | WS_CAPTION, 10, 10, 200,
                              100, SaverWindow, 0, SaverInstance, nullptr);
    w.group = CreateWindowEx(0, "HookTestWindow", "", WS_CHILD | WS_VISIBLE, 5, 5, 150, 60,
                             w.dialog, 0, SaverInstance, nullptr);
    w.field = CreateWindowEx(0, "HookTestWindow", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, w.group,
                             0, SaverInstance, nullptr);
    return w;
}

// Where HelpMessage went, if anywhere.
std::string TakeHelpMessage(const Windows& w) {
    MSG posted;
    // Both ends of the range are HelpMessage, so other queued messages are left alone, and window
    // 0 accepts it for any window of the thread. Removing it keeps one case's message from being
    // seen in the next.
    if (!PeekMessage(&posted, 0, HelpMessage, HelpMessage, PM_REMOVE)) return "nothing posted";
    std::string target = posted.hwnd == w.dialog  ? "dialog"
                         : posted.hwnd == w.field ? "field"
                         : posted.hwnd == w.group ? "group"
                                                  : "elsewhere";
    return "posted to " + target + " " + std::to_string(posted.wParam) + " " +
           std::to_string(posted.lParam);
}

TEST(HelpHook, TurnsF1InDialogBoxesIntoHelpMessage) {
    support::SaverScript script;
    // Has to be in place before WinMain installs its own hook, which then finds this one as the
    // previous link.
    script.before = [](Child&) { OlderNext = SetWindowsHook(WH_MSGFILTER, OlderHook); };
    script.steps = {[](Child& child) {
        // RegisterWindowMessage returns the same number for the same string, so equality shows
        // which string the module registered.
        child.report(HelpMessage != 0 &&
                             HelpMessage == RegisterWindowMessage("ScreenSaver.Zandorine")
                         ? "registered"
                         : "not registered");
        child.report(PrevHelpHook == HHOOK(OlderHook) ? "older hook kept" : "older hook lost");
        Windows w = MakeDialogLikeWindows();
        // Each case varies the code, message, key or window of the plain F1 press. Three outcomes
        // are told apart: 1 with no older call means F1 was taken, 77 with one older call means it
        // was passed on, and 0 with no older call means it was left alone.
        struct Case {
            const char* what;
            int code;
            UINT message;
            WPARAM key;
            HWND window;
        } cases[] = {
            {"F1 in a nested field", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, w.field},
            {"F1 on the dialog", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, w.dialog},
            {"F1 released", MSGF_DIALOGBOX, WM_KEYUP, VK_F1, w.field},
            {"another key", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F2, w.field},
            {"Alt+F1", MSGF_DIALOGBOX, WM_SYSKEYDOWN, VK_F1, w.field},
            {"F1 without a window", MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, 0},
            {"F1 in a message box", MSGF_MESSAGEBOX, WM_KEYDOWN, VK_F1, w.field},
            {"F1 in a menu", MSGF_MENU, WM_KEYDOWN, VK_F1, w.field},
            {"a negative code", -1, WM_KEYDOWN, VK_F1, w.field},
        };
        for (const Case& c : cases) {
            MSG message{};
            message.hwnd = c.window;
            message.message = c.message;
            message.wParam = c.key;
            OlderCalls = 0;
            // Runs the hook chain directly with the code of a modal loop, so no real dialog box,
            // menu or message box has to be opened.
            LRESULT result = user::CallMessageFilter(&message, c.code);
            child.report(std::string(c.what) + ": " + std::to_string(result) + ", older " +
                         std::to_string(OlderCalls) + ", " + TakeHelpMessage(w));
        }
        // Destroying the dialog takes group and field with it, as they are its descendants.
        DestroyWindow(w.dialog);
    }};
    script.settleIdles = 0;
    script.after = [](Child& child, int) {
        // Counted after the run has ended, so a procedure instance that was made for the hook and
        // not freed would show here.
        child.report("procedure instances left " + std::to_string(kernel::LiveProcInstances()));
    };
    support::RunResult result = support::RunSaverScript(script);
    // Compares the whole list, so a missing, extra or reordered line fails as well. The first case
    // reads: result 1, older hook not called, and HelpMessage posted to the dialog, not the field,
    // with both parameters 0.
    EXPECT_EQ(result.lines, (std::vector<std::string>{
                                "registered",
                                "older hook kept",
                                "F1 in a nested field: 1, older 0, posted to dialog 0 0",
                                "F1 on the dialog: 1, older 0, posted to dialog 0 0",
                                "F1 released: 77, older 1, nothing posted",
                                "another key: 77, older 1, nothing posted",
                                "Alt+F1: 77, older 1, nothing posted",
                                "F1 without a window: 77, older 1, nothing posted",
                                "F1 in a message box: 0, older 0, nothing posted",
                                "F1 in a menu: 0, older 0, nothing posted",
                                "a negative code: 77, older 1, nothing posted",
                                "procedure instances left 0",
                                "kept running",
                            }))
        << result.describe();
}

} // namespace
