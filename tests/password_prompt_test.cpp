// The password prompt on wake, driven through the whole module on the headless backend: who
// may end a protected saver, the wrong-password notice, and everything the prompt refuses.
#include "support/prompt_view.h"
#include "support/saver_script.h"

#include "host/host.h"
#include "host/host_procedures.h"
#include "password/password.h"
#include "password/password_check.h"
#include "password/password_scramble.h"
#include "resources/resource.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using support::Child;
using support::Step;

// Plays scripted keys, text, clicks and window messages into a running saver and compares the
// lines it reports with the expected ones. Small factories such as Key, Type and Report build the
// steps, a Case joins them to a settings file, and RunCases gives each case a saver run of its
// own. Steps run later and in order, inside the run, so they look up the active window when they
// run and hold their arguments by value. The last line of each run says whether the saver ended,
// with its code, or kept running.
constexpr int IconControl = IDC_PROMPT_ICON;

// The settings file of a protected saver (flag as given) with the password stored in its
// normalised form; no Password key when `password` is null.
std::string Settings(int protectedFlag, const char* password) {
    std::string text =
        "[ScreenSaver.Zandorine]\nPWProtected=" + std::to_string(protectedFlag) + "\n";
    if (password) {
        // The array starts zeroed and at most 20 characters are copied, so the last byte stays a
        // terminator even for a longer password. NormalizePassword then changes the copy in place.
        char form[21] = {};
        std::strncpy(form, password, 20);
        NormalizePassword(form);
        text += "[ScreenSaver]\nPassword=" + std::string(form) + "\n";
    }
    return text;
}

using support::Active;
using support::DialogsShown;

Step Report() {
    // The number in the prompt's text follows the characters in its field: after typing "abc" the
    // line starts "prompt 3 focused". A single line thus shows which window is active, whether
    // typed text survived, how many dialogs are up and whether the saver window is disabled behind
    // them.
    return [](Child& child) {
        child.report(Active() + ", dialogs " + std::to_string(DialogsShown(child)) + ", saver " +
                     (IsWindowEnabled(SaverWindow) ? "enabled" : "disabled"));
    };
}
Step Key(int vk, unsigned modifiers = 0) {
    return [=](Child& child) { child.backend.key(vk, modifiers); };
}
Step Type(std::string text) {
    return [=](Child& child) { child.backend.text(text); };
}
// Lets the longest wait before a wrong password's notice pass.
Step PassTheDelay() {
    // The wait grows with each failure in a row, so stepping by the longest one also covers a case
    // that fails twice. The step must come after Enter and before anything that expects the
    // notice.
    return [](Child& child) { child.backend.advanceClock(LONGEST_FAILURE_DELAY_MS); };
}
Step SendToActive(UINT message, WPARAM wParam) {
    // SendMessage returns only when the window procedure has answered, so the answer is reported
    // before the next step starts. The target is whichever dialog is active at that moment, the
    // prompt or the notice on top of it.
    return [=](Child& child) {
        child.report("answer " +
                     std::to_string(SendMessage(GetActiveWindow(), message, wParam, 0)));
    };
}

struct Case {
    const char* what;
    std::string settings;
    std::vector<Step> steps;
    std::vector<std::string> expected; // every reported line, the last one included
};

void RunCases(const std::vector<Case>& cases) {
    // A failed ASSERT leaves this function and skips the remaining cases, while a failed EXPECT
    // lets them go on. The case's description is put in both messages, because all cases of a test
    // share the same source lines.
    for (const Case& c : cases) {
        support::SaverScript script;
        script.files["CONTROL.INI"] = c.settings;
        script.steps = c.steps;
        support::RunResult result = support::RunSaverScript(script);
        ASSERT_TRUE(result.exited) << c.what << ": " << result.describe();
        EXPECT_EQ(result.lines, c.expected) << c.what << ": " << result.describe();
    }
}

const std::string Prompt = "prompt 0 focused, dialogs 1, saver disabled";
// Two dialogs, because the prompt stays open beneath its notice. Closing the notice takes both
// away, which is why Saver is the state expected right after it.
const std::string Notice = "notice, dialogs 2, saver disabled";
const std::string Saver = "saver, dialogs 0, saver enabled";

// Cases without a Report step give just the final line, so "ended 0" alone means that the last key
// was accepted. The empty-password cases differ only in the file, with no Password key in one and
// a key without a value in the other, and both must let an empty field through. The last case is
// their counterpart: with nothing stored, "x" is still wrong.
TEST(PasswordPrompt, WhoMayEndTheSaver) {
    RunCases({
        {"protection off: the first key ends it, also with a password stored",
         Settings(0, "secret"),
         {Key(VK_SPACE)},
         {"ended 0"}},
        {"no settings at all: protection is off", "", {Key(VK_SPACE)}, {"ended 0"}},
        {"the stored password in any mix of case ends it",
         Settings(1, "Secret"),
         {Key(VK_SPACE), Report(), Type("sEcReT"), Key(VK_RETURN)},
         {Prompt, "ended 0"}},
        {"with nothing stored an empty field is accepted",
         Settings(1, nullptr),
         {Key(VK_SPACE), Key(VK_RETURN)},
         {"ended 0"}},
        {"an empty stored value is the same as none",
         "[ScreenSaver.Zandorine]\nPWProtected=1\n[ScreenSaver]\nPassword=\n",
         {Key(VK_SPACE), Key(VK_RETURN)},
         {"ended 0"}},
        {"a protection flag of 2 counts as on",
         Settings(2, "abc"),
         {Key(VK_SPACE), Type("abc"), Key(VK_RETURN)},
         {"ended 0"}},
        {"with nothing stored, typed text is refused with the notice",
         Settings(1, nullptr),
         {Key(VK_SPACE), Type("x"), Key(VK_RETURN), PassTheDelay(), Report(), Key(VK_RETURN),
          Report()},
         {Notice, Saver, "kept running"}},
    });
}

// "secre" is one letter short of "secret", so a matching beginning must not be enough. "check 0"
// shows that WakeCheckActive is cleared once the notice is gone, and the next key then opens a new
// prompt with 0 characters in it.
TEST(PasswordPrompt, WrongPasswordCancelAndAFreshPrompt) {
    RunCases({
        {"a wrong password: notice, OK, saver on, next key a fresh empty prompt",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type("secre"), Key(VK_RETURN), PassTheDelay(), Report(), Key(VK_RETURN),
          Report(), [](Child& child) { child.report("check " + std::to_string(WakeCheckActive)); },
          Key('Q'), Report(), Type("secret"), Key(VK_RETURN)},
         {Notice, Saver, "check 0", Prompt, "ended 0"}},
        {"the character of the key that woke the saver does not land in the field",
         Settings(1, "secret"),
         {[](Child& child) {
              // The press, its character and its release are given one by one, in the order of a
              // real key stroke. The expected line has 0 characters in the field, so the q must be
              // lost and not typed into the new prompt.
              child.backend.keyDown('Q');
              child.backend.text("q");
              child.backend.keyUp('Q');
          },
          Report()},
         {Prompt, "kept running"}},
        {"Esc closes the prompt and the saver runs on",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type("sec"), Key(VK_ESCAPE), Report()},
         {Saver, "kept running"}},
        {"the Cancel button too",
         Settings(1, "secret"),
         {Key(VK_SPACE),
          [](Child&) {
              // WM_COMMAND with IDCANCEL is what a press of the button sends, so the step needs no
              // position on the screen.
              HWND prompt = GetActiveWindow();
              SendMessage(prompt, WM_COMMAND, IDCANCEL, 0);
          },
          Report()},
         {Saver, "kept running"}},
        {"the notice's system-menu Close and Esc end it too",
         Settings(1, "secret"),
         {Key(VK_SPACE), Key(VK_RETURN), PassTheDelay(), SendToActive(WM_SYSCOMMAND, SC_CLOSE),
          Report(), Key(VK_SPACE), Key(VK_RETURN), PassTheDelay(), Key(VK_ESCAPE), Report()},
         {"answer 0", Saver, Saver, "kept running"}},
        {"protection switched on in the file while running counts at the next wake",
         Settings(0, "secret"),
         {[](Child& child) {
              // The temporary stream is closed at the end of this statement, so the whole file is
              // written before the next step presses a key. The saver started with the flag at 0,
              // and the prompt appears only if the setting is read again at the wake.
              std::ofstream(child.settingsDir / "CONTROL.INI") << Settings(1, "secret");
          },
          Key(VK_SPACE), Report()},
         {Prompt, "kept running"}},
    });
}

TEST(PasswordPrompt, RefusesEveryOtherWayOut) {
    // The three characters are "abc", typed before each attempt. Finding them afterwards shows
    // that the same prompt stayed open, since a closed and reopened one would hold 0. In the
    // greyed Close case, "close 3" is MF_GRAYED (1) plus MF_DISABLED (2), the state that
    // EnableMenuItem found before setting the same one again. In the last case 26 letters are
    // typed and the field keeps the first 20, A to T, which match the stored password without
    // regard to case.
    const std::string promptTyped = "prompt 3 focused, dialogs 1, saver disabled";
    RunCases({
        {"system commands are swallowed and the prompt stays",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type("abc"), SendToActive(WM_SYSCOMMAND, SC_CLOSE),
          SendToActive(WM_SYSCOMMAND, SC_TASKLIST), SendToActive(WM_SYSCOMMAND, SC_NEXTWINDOW),
          SendToActive(WM_SYSCOMMAND, SC_PREVWINDOW), SendToActive(WM_SYSCOMMAND, SC_HOTKEY),
          Report()},
         {"answer 0", "answer 0", "answer 0", "answer 0", "answer 0", promptTyped, "kept running"}},
        {"deactivation is refused",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type("abc"),
          [](Child& child) {
              HWND prompt = GetActiveWindow();
              // A 0 in answer to WM_NCACTIVATE refuses the change of the title bar to inactive.
              // SetActiveWindow below then tries a real change of window, and the report must
              // still find the prompt active.
              child.report("answers " + std::to_string(SendMessage(prompt, WM_NCACTIVATE, 0, 0)) +
                           " " + std::to_string(SendMessage(prompt, WM_ACTIVATE, 0, 0)) + " " +
                           std::to_string(SendMessage(prompt, WM_ACTIVATEAPP, 0, 0)));
              SetActiveWindow(SaverWindow);
          },
          Report()},
         {"answers 0 0 0", promptTyped, "kept running"}},
        {"keyboard commands: Alt+F4, Alt+Esc, Alt+Shift+Esc, Ctrl+Esc, Alt+Tab, Super, Menu, "
         "Shift+F10",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type("abc"), Key(VK_F4, backend::ModAlt), Key(VK_ESCAPE, backend::ModAlt),
          Key(VK_ESCAPE, backend::ModAlt | backend::ModShift), Key(VK_ESCAPE, backend::ModCtrl),
          Key(VK_TAB, backend::ModAlt), Key(0x5B), Key(0x5D), Key(VK_F10, backend::ModShift),
          Report()},
         {promptTyped, "kept running"}},
        {"the greyed Close of the system menu cannot be chosen",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type("abc"),
          [](Child& child) {
              // The previous state of the item: grey and disabled.
              child.report("close " + std::to_string(EnableMenuItem(
                                          GetSystemMenu(GetActiveWindow(), FALSE), SC_CLOSE,
                                          MF_BYCOMMAND | MF_GRAYED | MF_DISABLED)));
          },
          // Its mnemonic, Enter on it, and a click on it.
          Key(' ', backend::ModAlt), Type("c"), Key(' ', backend::ModAlt), Key(VK_DOWN),
          Key(VK_RETURN), Key(' ', backend::ModAlt),
          [](Child& child) {
              // The open menu is known by its empty title, as the prompt has a caption and the
              // saver window is the full-screen one. In a menu 40 pixels high the click lands 30
              // down, in the middle of the lower half.
              for (const auto& window : child.backend.windows())
                  if (window.spec.title.empty() && !window.spec.fullScreenTopmost) {
                      // Move and Close: Close is the lower half.
                      child.backend.click(window.spec.x + window.spec.width / 2,
                                          window.spec.y + window.spec.height * 3 / 4);
                      // Reported from inside the condition, so the case fails if no menu was open
                      // and nothing was clicked.
                      child.report("clicked");
                  }
          },
          Key(VK_ESCAPE), Report()},
         {"close 3", "clicked", promptTyped, "kept running"}},
        {"a click on the saver outside the prompt",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type("abc"), [](Child& child) { child.backend.click(2, 2); }, Report()},
         {promptTyped, "kept running"}},
        {"input that reaches the saver during the prompt starts no second prompt",
         Settings(1, "secret"),
         {Key(VK_SPACE),
          [](Child& child) {
              // Sent straight to the window procedure, these messages arrive although the saver
              // window is disabled, so its own handling has to turn them down. The mouse move
              // after them takes the normal input path.
              child.report("wake " + std::to_string(SendMessage(SaverWindow, WM_KEYDOWN, 'A', 0)) +
                           " " + std::to_string(SendMessage(SaverWindow, WM_LBUTTONDOWN, 0, 0)));
              child.backend.moveMouse(300, 200);
          },
          Report()},
         {"wake 0 0", Prompt, "kept running"}},
        {"hundreds of typed characters keep 20, and the right password works after them",
         Settings(1, "secret"),
         {Key(VK_SPACE), Type(std::string(300, 'x')), Report(), Key(VK_RETURN), PassTheDelay(),
          Key(VK_RETURN), Key(VK_SPACE), Type("secret"), Key(VK_RETURN)},
         {"prompt 20 focused, dialogs 1, saver disabled", "ended 0"}},
        {"a twenty-character password",
         Settings(1, "abcdefghijklmnopqrst"),
         {Key(VK_SPACE), Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), Key(VK_RETURN)},
         {"ended 0"}},
    });
}

TEST(PasswordPrompt, LooksAsTheDialogsSay) {
    support::SaverScript script;
    script.files["CONTROL.INI"] = Settings(1, "secret");
    script.steps = {
        Key(VK_SPACE),
        [](Child& child) {
            HWND prompt = GetActiveWindow();
            char caption[64];
            GetWindowText(prompt, caption, sizeof caption);
            RECT r;
            // The expected left edge is 160 plus half the negated width, and the division drops
            // the fraction. For a width of 101, -101 / 2 gives -50 and left is 110, where (320 -
            // 101) / 2 would give 109. Keep this form, or odd sizes miss by one pixel.
            GetWindowRect(prompt, &r);
            // Centred: the screen is 320 x 240.
            int left = 160 + int16_t(r.left - r.right) / 2,
                top = 120 + int16_t(r.top - r.bottom) / 2;
            // Icons are compared by handle, which relies on LoadIcon giving the same handle for
            // the same system icon each time.
            bool exclamation = SendDlgItemMessage(prompt, IconControl, STM_GETICON, 0, 0) ==
                               LRESULT(LoadIcon(0, IDI_EXCLAMATION));
            child.report(std::string(caption) + (r.left == left && r.top == top ? " centred" : "") +
                         (exclamation ? " exclamation" : ""));
        },
        Type("x"),
        Key(VK_RETURN),
        PassTheDelay(),
        [](Child& child) {
            HWND notice = GetActiveWindow();
            char caption[64];
            GetWindowText(notice, caption, sizeof caption);
            bool stop = SendDlgItemMessage(notice, IconControl, STM_GETICON, 0, 0) ==
                        LRESULT(LoadIcon(0, IDI_HAND));
            child.report(std::string(caption) + (stop ? " stop" : "") +
                         (PasswordNoticeOpen ? " open" : ""));
        },
        Key(VK_RETURN),
        [](Child& child) {
            // Taken after Enter has closed the notice: PasswordNoticeOpen must be back at 0, while
            // PasswordNoticeEnding is expected to be still 1.
            child.report("flags " + std::to_string(PasswordNoticeOpen) + " " +
                         std::to_string(PasswordNoticeEnding));
        },
    };
    support::RunResult result = support::RunSaverScript(script);
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"Zandorine centred exclamation", "Zandorine stop open",
                                        "flags 0 1", "kept running"}))
        << result.describe();
}

TEST(PasswordPrompt, TheProcessIsNotDumpable) {
    support::SaverScript script;
    script.files["CONTROL.INI"] = Settings(1, "secret");
    // prctl answers for the process that calls it, so the question has to be asked in a step,
    // within the saver's run, and not in the test body. The key comes first, so the value is read
    // while the prompt is open.
    script.steps = {Key(VK_SPACE), [](Child& child) {
                        child.report("dumpable " + std::to_string(prctl(PR_GET_DUMPABLE)));
                    }};
    support::RunResult result = support::RunSaverScript(script);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"dumpable 0", "kept running"}))
        << result.describe();
}

TEST(PasswordPrompt, TheAnimationGoesOnBehindThePrompt) {
    support::SaverScript script;
    script.files["CONTROL.INI"] = Settings(1, "secret");
    // Shared, because the step that stores the first picture and the step that compares it each
    // hold a copy of the pointer and run after this setup is done.
    auto frame = std::make_shared<std::vector<uint32_t>>();
    auto saverPixels = [](Child& child) {
        for (const auto& window : child.backend.windows())
            if (window.spec.fullScreenTopmost) {
                backend::Framebuffer frame = child.backend.framebuffer(window.id);
                std::vector<uint32_t> pixels;
                // Rows are copied one by one, since consecutive rows start pitch pixels apart,
                // which need not equal the width. Only visible pixels are compared.
                for (int y = 0; y < frame.height; ++y)
                    pixels.insert(pixels.end(), frame.pixels + y * frame.pitch,
                                  frame.pixels + y * frame.pitch + frame.width);
                return pixels;
            }
        return std::vector<uint32_t>{};
    };
    script.steps = {Key(VK_SPACE), [=](Child& child) { *frame = saverPixels(child); }};
    // These steps do nothing but let the saver run on between the two pictures.
    for (int i = 0; i < 8; ++i)
        script.steps.push_back([](Child&) {});
    script.steps.push_back([=](Child& child) {
        // An empty first picture means that no saver window was found. It would differ from any
        // later picture, so it must count as "still" and not as movement.
        child.report(saverPixels(child) != *frame && !frame->empty() ? "moved" : "still");
        child.report(Active());
    });
    support::RunResult result = support::RunSaverScript(script);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"moved", "prompt 0 focused", "kept running"}))
        << result.describe();
}

} // namespace
