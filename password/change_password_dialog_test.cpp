// The change-password dialog, driven end to end through the headless backend as a user
// drives it: "zandrin /c", a click on "&Set Password...", then typed text, Tab, Enter,
// mnemonics, F1 and clicks at the pixels of the controls.
#include "tests/support/module_run.h"

#include "kernel/ansi_case.h"
#include "password/password_scramble.h"
#include "resources/resource.h"
#include "user/help/help_viewer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The windows a step works on: the setup dialog (found at the first step) and the
// change-password dialog (found by the step after the one that opened it).
struct Windows {
    HWND setup = 0;
    HWND change = 0;
};

using Step = std::function<void(support::Child&, Windows&)>;

struct PasswordRun {
    std::string ini; // CONTROL.INI before the run
    // Files put into the settings folder besides CONTROL.INI.
    std::map<std::string, std::string> files;
    std::vector<Step> steps; // one per idle call, the setup dialog up from the first
};

// Runs "/c" and the steps; the last line is "ended CODE" when the module returned by itself.
support::RunResult RunPassword(PasswordRun run) {
    support::RunOptions options;
    options.commandLine = "/c";
    options.backend.quitAfterMs = 600000;
    // Room for the help viewer beside the dialogs, so that clicks on them reach them.
    options.backend.screenWidth = 1024;
    options.backend.screenHeight = 768;
    options.files = run.files;
    options.files["CONTROL.INI"] = run.ini;
    auto windows = std::make_shared<Windows>();
    auto steps = run.steps;
    options.idle = [steps, windows](support::Child& child) {
        if (!windows->setup) windows->setup = GetActiveWindow();
        int index = child.idleCalls - 1;
        if (index >= 0 && index < int(steps.size())) steps[size_t(index)](child, *windows);
        if (child.idleCalls > int(steps.size()) + 5) child.backend.requestQuit();
    };
    options.after = [](support::Child& child, int code) {
        child.report(child.backend.quitRequested() ? "kept running"
                                                   : "ended " + std::to_string(code));
    };
    return support::RunModuleInChild(options);
}

std::string Normalized(const std::string& typed) {
    char buffer[21] = {};
    typed.copy(buffer, 20);
    NormalizePassword(buffer);
    return buffer;
}

// The [ScreenSaver] Password value the run left, "(none)" when the key is missing.
std::string StoredValue(const support::RunResult& result) {
    std::optional<std::string> text = result.settingsDir->read("CONTROL.INI");
    if (!text) return "(no file)";
    bool inSection = false;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find('\n', start);
        std::string line = text->substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? text->size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inSection = kernel::ansi::EqualNoCase(line, "[ScreenSaver]");
            continue;
        }
        if (inSection && kernel::ansi::EqualNoCase(line.substr(0, 9), "Password="))
            return line.substr(9);
    }
    return "(none)";
}

std::string IniWithPassword(const std::string& typed) {
    return "[ScreenSaver.Zandorine]\nPWProtected=1\n[ScreenSaver]\nPassword=" + Normalized(typed) +
           "\n";
}

const char kProtectedOnly[] = "[ScreenSaver.Zandorine]\nPWProtected=1\n";

void ClickControl(support::Child& child, HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    child.backend.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void AltKey(support::Child& child, char letter) {
    child.backend.keyDown(VK_MENU, backend::ModAlt);
    child.backend.key(letter, backend::ModAlt);
    child.backend.keyUp(VK_MENU);
}

std::string Text(HWND dialog, int id) {
    char buffer[256] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

std::string Caption(HWND window) {
    char buffer[64] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// The dialog's state in one line: which labels and fields are enabled (label, field), OK,
// the button with the thick default border, the focus, and the three fields' texts.
std::string State(HWND dialog) {
    auto on = [dialog](int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) ? "1" : "0"; };
    auto isDefault = [dialog](int id) {
        return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    };
    std::string defaults;
    for (auto [id, name] : {std::pair{IDOK, "OK"}, {IDC_CHANGE_HELP, "Help"}, {IDCANCEL, "Cancel"}})
        if (isDefault(id)) defaults += std::string(defaults.empty() ? "" : "+") + name;
    return std::string("old ") + on(IDC_CHANGE_OLD_TEXT) + on(IDC_CHANGE_OLD_EDIT) + " new " +
           on(IDC_CHANGE_NEW_TEXT) + on(IDC_CHANGE_NEW_EDIT) + " retype " +
           on(IDC_CHANGE_RETYPE_TEXT) + on(IDC_CHANGE_RETYPE_EDIT) + " ok " + on(IDOK) +
           " default " + (defaults.empty() ? "none" : defaults) + " focus " +
           std::to_string(GetDlgCtrlID(GetFocus())) + " [" + Text(dialog, IDC_CHANGE_OLD_EDIT) +
           "|" + Text(dialog, IDC_CHANGE_NEW_EDIT) + "|" + Text(dialog, IDC_CHANGE_RETYPE_EDIT) +
           "]";
}

// The message box that is up: its caption, whether it shows an icon, and its text (whose
// line breaks reach the report as blanks).
std::string Box(HWND box) {
    return Caption(box) + (SendDlgItemMessage(box, -2, STM_GETICON, 0, 0) ? ", icon: " : ": ") +
           Text(box, -1);
}

const std::string kMismatchBox = "Change Password, icon: The values for New Password and Retype "
                                 "New Password do not match.  Try again.";
const std::string kWrongOldBox = "Change Password, icon: The value for Old Password is not "
                                 "correct.  Check your screen-saver password, and then try again.";

// The steps most runs share: "&Set Password..." in the setup dialog, and, once the
// change-password dialog should have ended, a report whether it did and Esc for the setup.
const Step OpenChangePassword = [](support::Child& child, Windows& w) {
    ClickControl(child, w.setup, IDC_SETUP_SET_PASSWORD);
};
const Step ReportClosedAndLeaveSetup = [](support::Child& child, Windows& w) {
    child.report(std::string("closed ") + (IsWindow(w.change) ? "no" : "yes"));
    child.backend.key(VK_ESCAPE);
};

TEST(ChangePasswordDialog, SetModeWaitsForANewPasswordAndStoresItsNormalisedForm) {
    PasswordRun run;
    run.ini = kProtectedOnly;
    run.steps = {
        OpenChangePassword,
        [](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            child.report(Caption(w.change) + ": " + State(w.change));
            AltKey(child, 'O'); // the old field is closed, and so is its mnemonic
            child.backend.text("abc");
        },
        [](support::Child& child, Windows& w) {
            child.report("typed: " + State(w.change));
            for (int i = 0; i < 3; ++i)
                child.backend.key(VK_BACK);
        },
        [](support::Child& child, Windows& w) {
            child.report("emptied: " + State(w.change));
            child.backend.text("Secret");
            AltKey(child, 'R');
            child.backend.text("Other");
        },
        [](support::Child& child, Windows& w) {
            child.report("retyping: " + State(w.change)); // typing here changes nothing
            child.backend.key(VK_RETURN);
        },
        [](support::Child& child, Windows&) {
            child.report(Box(GetActiveWindow()));
            child.backend.key(VK_RETURN);
        },
        [](support::Child& child, Windows& w) {
            child.report("after the mismatch: " + State(w.change));
            child.backend.text("Secret");
            child.backend.key(VK_TAB);
            child.backend.text("sECRET"); // the same but for letter case
            child.backend.key(VK_RETURN);
        },
        [](support::Child& child, Windows& w) {
            child.report(std::string("closed ") + (IsWindow(w.change) ? "no" : "yes") +
                         ", setup active " + (GetActiveWindow() == w.setup ? "yes" : "no") +
                         ", focus " + std::to_string(GetDlgCtrlID(GetFocus())));
            child.backend.key(VK_ESCAPE); // the setup dialog's Cancel keeps the password
        },
    };
    support::RunResult result = RunPassword(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{
                  "Change Password: old 00 new 11 retype 11 ok 0 default Cancel focus 105 [||]",
                  "typed: old 00 new 11 retype 11 ok 1 default OK focus 105 [|abc|]",
                  "emptied: old 00 new 11 retype 11 ok 0 default Cancel focus 105 [||]",
                  "retyping: old 00 new 11 retype 11 ok 1 default OK focus 106 [|Secret|Other]",
                  kMismatchBox,
                  "after the mismatch: old 00 new 11 retype 11 ok 0 default Cancel focus 105 [||]",
                  "closed yes, setup active yes, focus 1",
                  "ended 1",
              }))
        << result.describe();
    std::string stored = StoredValue(result);
    EXPECT_EQ(stored, Normalized("SECRET"));
    EXPECT_NE(stored, "Secret");
    EXPECT_NE(stored, "SECRET");
}

TEST(ChangePasswordDialog, EnterWithAnEmptyNewPasswordCancelsInSetMode) {
    PasswordRun run;
    run.ini = kProtectedOnly;
    run.steps = {
        OpenChangePassword,
        [](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            AltKey(child, 'R');
            child.backend.text("typed");
            child.backend.key(VK_RETURN);
        },
        ReportClosedAndLeaveSetup,
    };
    support::RunResult result = RunPassword(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{"closed yes", "ended 1"}));
    EXPECT_EQ(StoredValue(result), "(none)");
}

TEST(ChangePasswordDialog, ChangeModeAsksForTheOldPasswordFirst) {
    PasswordRun run;
    run.ini = IniWithPassword("Old1");
    run.steps = {
        OpenChangePassword,
        [](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            child.report("opened: " + State(w.change));
            AltKey(child, 'N'); // closed: the focus stays
            child.backend.text("x");
        },
        [](support::Child& child, Windows& w) {
            child.report("typed: " + State(w.change));
            child.backend.key(VK_BACK);
        },
        [](support::Child& child, Windows& w) {
            child.report("emptied: " + State(w.change));
            child.backend.text("wrong");
            AltKey(child, 'R');
            child.backend.text("new");
            AltKey(child, 'N');
            child.backend.text("new");
            child.backend.key(VK_RETURN);
        },
        [](support::Child& child, Windows&) {
            child.report(Box(GetActiveWindow()));
            child.backend.key(VK_RETURN);
        },
        [](support::Child& child, Windows& w) {
            child.report("after the wrong one: " + State(w.change));
            child.backend.text("oLD1"); // the right one, in another letter case
            child.backend.key(VK_TAB);
            child.backend.text("fresh");
            child.backend.key(VK_TAB);
            child.backend.text("FRESH");
            ClickControl(child, w.change, IDOK);
        },
        ReportClosedAndLeaveSetup,
    };
    support::RunResult result = RunPassword(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{
                  "opened: old 11 new 00 retype 00 ok 1 default OK focus 104 [||]",
                  "typed: old 11 new 11 retype 11 ok 1 default OK focus 104 [x||]",
                  "emptied: old 11 new 00 retype 00 ok 1 default OK focus 104 [||]",
                  kWrongOldBox,
                  "after the wrong one: old 11 new 00 retype 00 ok 1 default OK focus 104 [||]",
                  "closed yes",
                  "ended 1",
              }))
        << result.describe();
    EXPECT_EQ(StoredValue(result), Normalized("fresh"));
}

TEST(ChangePasswordDialog, TheRightOldPasswordAndNoNewOneRemovesThePassword) {
    PasswordRun run;
    run.ini = IniWithPassword("Old1");
    run.steps = {
        OpenChangePassword,
        [](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            child.backend.text("old1");
            child.backend.key(VK_RETURN);
        },
        ReportClosedAndLeaveSetup,
    };
    support::RunResult result = RunPassword(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{"closed yes", "ended 1"}));
    EXPECT_EQ(StoredValue(result), "");
}

// A password that cannot be written must not look stored: the user hears where it could
// not go and why, and the dialog stays with what was typed, so that OK can be tried again.
TEST(ChangePasswordDialog, AFailedWriteSaysWhereAndKeepsTheDialog) {
    PasswordRun run;
    run.ini = kProtectedOnly;
    auto box = std::make_shared<HWND>(0);
    run.steps = {
        [](support::Child& child, Windows& w) {
            chmod((child.settingsDir / "CONTROL.INI").c_str(), 0444);
            ClickControl(child, w.setup, IDC_SETUP_SET_PASSWORD);
        },
        [](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            child.backend.text("Secret");
            child.backend.key(VK_TAB);
            child.backend.text("Secret");
            child.backend.key(VK_RETURN);
        },
        [box](support::Child& child, Windows&) {
            *box = GetActiveWindow();
            std::string text = Text(*box, -1);
            // The file as it is spelt on disk, and why it could not be written.
            std::string message = "The password could not be saved to " +
                                  child.settingsDir.string() + "/CONTROL.INI: Permission denied";
            child.report(
                Caption(*box) + (SendDlgItemMessage(*box, -2, STM_GETICON, 0, 0) ? ", icon" : "") +
                (text.find(message) != std::string::npos ? ", says where and why" : ": " + text));
            child.backend.key(VK_RETURN);
        },
        [box](support::Child& child, Windows& w) {
            child.report(std::string("box gone ") + (IsWindow(*box) ? "no" : "yes") + ", " +
                         State(w.change));
            chmod((child.settingsDir / "CONTROL.INI").c_str(), 0600);
            ClickControl(child, w.change, IDOK);
        },
        ReportClosedAndLeaveSetup,
    };
    support::RunResult result = RunPassword(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(
        result.lines,
        (std::vector<std::string>{
            "Change Password, icon, says where and why",
            "box gone yes, old 00 new 11 retype 11 ok 1 default OK focus 106 [|Secret|Secret]",
            "closed yes",
            "ended 1",
        }))
        << result.describe();
    EXPECT_EQ(StoredValue(result), Normalized("Secret"));
}

// Help and F1 in a field open the help viewer on the screen-saver password topic; Cancel
// or OK close it, in the run that opened it and in every later run. F1 in the setup
// dialog opens nothing.
TEST(ChangePasswordDialog, HelpAndF1OpenThePasswordTopicAndEveryLaterRunClosesIt) {
    PasswordRun run;
    run.ini = IniWithPassword("Old1");
    auto viewer = std::make_shared<HWND>(0);
    auto viewerState = [viewer] {
        *viewer = GetActiveWindow();
        return Caption(*viewer) + " topic " + std::to_string(user::help::ShownTopic(*viewer));
    };
    run.steps = {
        [](support::Child& child, Windows&) { child.backend.key(VK_F1); },
        [](support::Child& child, Windows& w) {
            child.report(std::string("F1 in setup: active ") +
                         (GetActiveWindow() == w.setup ? "setup" : Caption(GetActiveWindow())));
            ClickControl(child, w.setup, IDC_SETUP_SET_PASSWORD);
        },
        [](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            AltKey(child, 'H');
        },
        [viewerState](support::Child& child, Windows&) {
            child.report("Help: " + viewerState());
            child.backend.key(VK_ESCAPE); // the viewer has the keyboard: Esc closes it
        },
        [](support::Child& child, Windows& w) {
            child.report(std::string("back: ") + (GetActiveWindow() == w.change ? "dialog" : "?") +
                         " focus " + std::to_string(GetDlgCtrlID(GetFocus())));
            child.backend.key(VK_F1);
        },
        [viewerState](support::Child& child, Windows& w) {
            child.report("F1: " + viewerState());
            // The viewer lies over the dialog's Cancel button: Esc in the dialog is Cancel.
            SetActiveWindow(w.change);
            child.backend.key(VK_ESCAPE);
        },
        [viewer](support::Child& child, Windows& w) {
            child.report(std::string("Cancel: viewer ") + (IsWindow(*viewer) ? "open" : "closed") +
                         ", dialog " + (IsWindow(w.change) ? "open" : "closed"));
            ClickControl(child, w.setup, IDC_SETUP_SET_PASSWORD);
        },
        [viewer](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            // The same help file opened from elsewhere while this run asks for no help: the
            // earlier run's request still makes this run's OK close it.
            WinHelp(w.setup, "control.hlp", HELP_CONTENTS, 0);
            *viewer = GetActiveWindow();
            child.report(std::string("second run: viewer ") +
                         (*viewer != w.change ? "open" : "missing"));
            SetActiveWindow(w.change);
            child.backend.text("old1");
            child.backend.key(VK_TAB);
            child.backend.text("Next");
            child.backend.key(VK_TAB);
            child.backend.text("Next");
            child.backend.key(VK_RETURN);
        },
        [viewer](support::Child& child, Windows& w) {
            child.report(std::string("second OK: viewer ") +
                         (IsWindow(*viewer) ? "open" : "closed") + ", dialog " +
                         (IsWindow(w.change) ? "open" : "closed"));
            child.backend.key(VK_ESCAPE);
        },
    };
    support::RunResult result = RunPassword(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{
                                "F1 in setup: active setup",
                                "Help: Desktop Help topic 9000",
                                "back: dialog focus 104",
                                "F1: Desktop Help topic 9000",
                                "Cancel: viewer closed, dialog closed",
                                "second run: viewer open",
                                "second OK: viewer closed, dialog closed",
                                "ended 1",
                            }))
        << result.describe();
    EXPECT_EQ(StoredValue(result), Normalized("Next"));
}

TEST(ChangePasswordDialog, HelpThatCannotStartSaysSoUnderTheSaversName) {
    PasswordRun run;
    run.ini = kProtectedOnly;
    run.files["control.hlp"] = "; a help file without a single topic\n";
    run.steps = {
        OpenChangePassword,
        [](support::Child& child, Windows& w) {
            w.change = GetActiveWindow();
            ClickControl(child, w.change, IDC_CHANGE_HELP);
        },
        [](support::Child& child, Windows&) {
            child.report(Box(GetActiveWindow()));
            child.backend.key(VK_RETURN);
        },
        [](support::Child& child, Windows& w) {
            child.report(std::string("dialog ") + (GetActiveWindow() == w.change ? "active" : "?"));
            child.backend.key(VK_ESCAPE);
        },
        [](support::Child& child, Windows&) { child.backend.key(VK_ESCAPE); },
    };
    support::RunResult result = RunPassword(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{
                  "Zandorine: Not enough memory to start Help.  Quit one or more applications "
                  "to increase available memory, and then try again.",
                  "dialog active",
                  "ended 1",
              }))
        << result.describe();
}

} // namespace
