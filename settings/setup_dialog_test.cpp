// The setup dialog, driven end to end through the headless backend as a user drives it:
// clicks at the pixels of its controls, typed text, Tab, Enter, Esc and mnemonics.
#include "tests/support/module_run.h"

#include "kernel/ansi_case.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Step = std::function<void(support::Child&, HWND dialog)>;

// Describes one run of the program in setup mode, which RunSetup carries out. Each idle call plays
// one step against the open dialog; a step sends input through the backend and reports what it
// sees as lines of text. Once the run is over the test compares those lines, and WrittenSettings
// reads back what the dialog left in the settings file. Input sent in one step is therefore
// checked in a later one, after the dialog has had its turn to handle it.
struct SetupRun {
    std::string ini;         // CONTROL.INI before the run; none when empty
    std::vector<Step> steps; // one per idle call, the dialog up from the first
    std::function<void(support::TempDir&)> prepare; // runs on the settings folder first
};

// Runs "/c" and the steps; the last line is "ended CODE" when the module returned by itself.
support::RunResult RunSetup(SetupRun run) {
    support::RunOptions options;
    options.commandLine = "/c";
    options.backend.quitAfterMs = 600000;
    if (!run.ini.empty()) options.files["CONTROL.INI"] = run.ini;
    options.settingsDir = std::make_shared<support::TempDir>();
    if (!run.ini.empty()) options.settingsDir->write("CONTROL.INI", run.ini);
    options.files.clear();
    // Comes after the file has been written, so that prepare can change it, for instance take away
    // the right to write.
    if (run.prepare) run.prepare(*options.settingsDir);
    // Held by a shared pointer so that the handle found at the first idle call is still there at
    // the later ones, even if the callback is copied.
    auto dialog = std::make_shared<HWND>(0);
    auto steps = run.steps;
    options.idle = [steps, dialog](support::Child& child) {
        // Looked up once only: in later steps the active window may be a message box or the help
        // viewer.
        if (!*dialog) *dialog = GetActiveWindow();
        // The idle calls are counted from 1 and the steps from 0.
        int index = child.idleCalls - 1;
        if (index >= 0 && index < int(steps.size())) steps[size_t(index)](child, *dialog);
        // Ends a run whose dialog is still open some calls after the last step. With two steps the
        // quit is requested at the eighth call, and the last line becomes "kept running".
        if (child.idleCalls > int(steps.size()) + 5) child.backend.requestQuit();
    };
    options.after = [](support::Child& child, int code) {
        child.report(child.backend.quitRequested() ? "kept running"
                                                   : "ended " + std::to_string(code));
    };
    return support::RunModuleInChild(options);
}

// The keys of [ScreenSaver.Zandorine] as the run left them; empty when there is no file.
std::map<std::string, std::string> WrittenSettings(const support::RunResult& result) {
    std::map<std::string, std::string> keys;
    std::optional<std::string> text;
    // File names on disk can differ by case, and the program writes under both spellings, so the
    // first of the two that exists is read.
    for (const char* name : {"CONTROL.INI", "control.ini"})
        if (!text) text = result.settingsDir->read(name);
    if (!text) return keys;
    bool inSection = false;
    size_t start = 0;
    while (start < text->size()) {
        // A last line without a line end is taken up to the end of the text, and start then moves
        // to the end so that the loop stops.
        size_t end = text->find('\n', start);
        std::string line =
            text->substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text->size() : end + 1;
        // Lets files with CR LF line ends and files with plain LF give the same values.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Any other section header switches the collecting off again, so keys of the same name
            // elsewhere in the file are not picked up.
            inSection = kernel::ansi::EqualNoCase(line, "[ScreenSaver.Zandorine]");
            continue;
        }
        size_t eq = line.find('=');
        // The line is split at its first "=" and nothing is trimmed, so a stray space in the
        // written file would fail a comparison. A repeated key keeps its last value.
        if (inSection && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

RECT ScreenRect(HWND dialog, int id) {
    // GetWindowRect gives screen coordinates, which is what the click helpers pass on to the
    // backend.
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return r;
}

void ClickControl(support::Child& child, HWND dialog, int id) {
    RECT r = ScreenRect(dialog, id);
    child.backend.click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The arrows of a line-count scroll bar, at their pixels.
void ClickArrow(support::Child& child, HWND dialog, int id, bool up) {
    // The bottom of a RECT lies one past the last pixel row, so bottom - 4 mirrors top + 3. On a
    // bar of 20 rows these are rows 16 and 3, each with three rows between it and the edge.
    RECT r = ScreenRect(dialog, id);
    child.backend.click((r.left + r.right) / 2, up ? r.top + 3 : r.bottom - 4);
}

std::string Text(HWND dialog, int id) {
    // Cleared first, so a control without text gives an empty string.
    char buffer[512] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

std::string ComboText(HWND dialog, int id) {
    char buffer[64] = {};
    LRESULT sel = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when the list has no selection. This case is named in
    // words so that it can be told from a row's text.
    if (sel < 0) return "(none)";
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, WPARAM(sel), LPARAM(buffer));
    return buffer;
}

// The nine keys that OK writes when there was no settings file. OK writes them whether or not the
// user changed anything.
const std::map<std::string, std::string> kFirstRunValues = {
    {"Line1", "15"},
    {"Line2", "15"},
    {"Line3", "15"},
    {"Colour1", "255 255 255"},
    {"Colour2", "255 255 255"},
    {"Colour3", "255 255 255"},
    {"Sound", "0"},
    {"ClearScreen", "0"},
    {"PWProtected", "0"},
};

TEST(SetupDialog, FirstRunShowsTheDefaultsAndEnterWritesThem) {
    SetupRun run;
    run.steps = {
        [](support::Child& child, HWND dialog) {
            // 1006, 1008 and 1010 are the count boxes of polygons 1 to 3. Their scroll bars are
            // 1007, 1009 and 1013, and their colour lists are 1011, 1012 and 1014.
            child.report("lines " + Text(dialog, 1006) + " " + Text(dialog, 1008) + " " +
                         Text(dialog, 1010));
            child.report("colours " + ComboText(dialog, 1011) + "," + ComboText(dialog, 1012) +
                         "," + ComboText(dialog, 1014));
            // 106 is Sound, 1017 Clear Screen and 108 password protection. 109 is the button that
            // sets the password, which is disabled while protection is off.
            child.report("boxes " + std::to_string(IsDlgButtonChecked(dialog, 106)) +
                         std::to_string(IsDlgButtonChecked(dialog, 1017)) +
                         std::to_string(IsDlgButtonChecked(dialog, 108)) + " set password " +
                         std::to_string(IsWindowEnabled(GetDlgItem(dialog, 109))));
            // The dialog procedure returns TRUE for WM_INITDIALOG, which leaves the focus to the
            // dialog manager. It goes to the first control that takes the Tab key, here 106.
            child.report("focus " + std::to_string(GetDlgCtrlID(GetFocus())));
            char caption[64] = {};
            GetWindowText(dialog, caption, sizeof caption);
            child.report(std::string("caption ") + caption);
            child.backend.key(VK_RETURN);
        },
    };
    support::RunResult result = RunSetup(run);
    // The expected code is 1 whether the dialog is left by OK or by Cancel, since RunSetupDialog
    // gives 1 once the dialog has been shown. What tells the two apart is the settings file.
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{
                                "lines 15 15 15",
                                "colours Bright White,Bright White,Bright White",
                                "boxes 000 set password 0",
                                "focus 106",
                                "caption Zandorine Setup",
                                "ended 1",
                            }));
    // Comparing the whole map also catches a key that should not have been written.
    EXPECT_EQ(WrittenSettings(result), kFirstRunValues);
}

// The login-password switch has no control in the dialog: OK writes the nine keys beside
// it and leaves it as it was.
TEST(SetupDialog, OKKeepsTheLoginPasswordSwitchItDoesNotShow) {
    SetupRun run;
    run.ini = "[ScreenSaver.Zandorine]\r\nPWProtected=1\r\nUseLoginPassword=1\r\n";
    run.steps = {[](support::Child& child, HWND) { child.backend.key(VK_RETURN); }};
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    // The two keys of the stored file are the only differences from a first run: the flag was
    // loaded and is written back, and the other key is one the dialog does not touch.
    std::map<std::string, std::string> expected = kFirstRunValues;
    expected["PWProtected"] = "1";
    expected["UseLoginPassword"] = "1";
    EXPECT_EQ(WrittenSettings(result), expected);
}

TEST(SetupDialog, StoredColoursSelectTheirRows) {
    SetupRun run;
    // One colour for each special row and one fixed colour. A row is selected only when all three
    // components are equal to the stored ones.
    run.ini = "[ScreenSaver.Zandorine]\nColour1=0 0 0\nColour2=65535 65535 65535\n"
              "Colour3=0 0 225\n";
    run.steps = {[](support::Child& child, HWND dialog) {
        child.report(ComboText(dialog, 1011) + "," + ComboText(dialog, 1012) + "," +
                     ComboText(dialog, 1014));
        child.backend.key(VK_ESCAPE);
    }};
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines.front(), "Random Colours,Shifting Colours,Bright Blue");
}

TEST(SetupDialog, AColourNoRowNamesSelectsNothingAndIsKeptAtOK) {
    SetupRun run;
    // Close to "Bright Blue", which is 0 0 225, but not equal to it, so no row matches. The list
    // then reports position -1 at OK, and the triple that was loaded is written back unchanged.
    run.ini = "[ScreenSaver.Zandorine]\nColour2=0 0 255\n";
    run.steps = {[](support::Child& child, HWND dialog) {
        child.report("selected " + ComboText(dialog, 1012));
        ClickControl(child, dialog, IDOK);
    }};
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines.front(), "selected (none)");
    auto written = WrittenSettings(result);
    EXPECT_EQ(written["Colour2"], "0 0 255");
    // The colours that were not in the file are written as well, with the default they were loaded
    // with.
    EXPECT_EQ(written["Colour1"], "255 255 255");
}

TEST(SetupDialog, ArrowsStepTheCountWithinZeroToForty) {
    SetupRun run;
    // The first two counts start on the limits and the third between them, so both the clamping
    // and the plain step are covered.
    run.ini = "[ScreenSaver.Zandorine]\nLine1=40\nLine2=0\nLine3=15\n";
    run.steps = {
        [](support::Child& child, HWND dialog) {
            ClickArrow(child, dialog, 1007, true);  // 40 stays 40
            ClickArrow(child, dialog, 1009, false); // 0 stays 0
            ClickArrow(child, dialog, 1009, true);  // 0 to 1
            ClickArrow(child, dialog, 1013, false); // 15 to 14
        },
        [](support::Child& child, HWND dialog) {
            child.report(Text(dialog, 1006) + " " + Text(dialog, 1008) + " " + Text(dialog, 1010));
            // Shows that the count was held at 40 and not only displayed so. Had the upward click
            // left 41 behind, this click would give 40 and not 39.
            ClickArrow(child, dialog, 1007, false);
        },
        [](support::Child& child, HWND dialog) {
            child.report(Text(dialog, 1006));
            ClickControl(child, dialog, IDOK);
        },
    };
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{"40 1 14", "39", "ended 1"}));
    auto written = WrittenSettings(result);
    // OK reads the counts from the boxes, so these values also show that the arrows keep the boxes
    // up to date.
    EXPECT_EQ(written["Line1"], "39");
    EXPECT_EQ(written["Line2"], "1");
    EXPECT_EQ(written["Line3"], "14");
}

TEST(SetupDialog, AnArrowStepsFromTheHeldCountNotFromTypedText) {
    SetupRun run;
    run.steps = {
        [](support::Child& child, HWND dialog) {
            // The click puts the caret into the box, End moves it behind the default "15", and the
            // two Backspaces delete that.
            ClickControl(child, dialog, 1006);
            child.backend.key(VK_END);
            child.backend.key(VK_BACK);
            child.backend.key(VK_BACK);
            child.backend.text("25");
        },
        [](support::Child& child, HWND dialog) {
            child.report("typed " + Text(dialog, 1006));
            // The arrow works on the count in SaverSettings, still 15 because typed text is taken
            // over only at OK. The result is therefore 16 and not 26, and the typed text is
            // replaced.
            ClickArrow(child, dialog, 1007, true);
        },
        [](support::Child& child, HWND dialog) {
            child.report("after the arrow " + Text(dialog, 1006));
            child.backend.key(VK_ESCAPE);
        },
    };
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"typed 25", "after the arrow 16", "ended 1"}));
    EXPECT_TRUE(WrittenSettings(result).empty()); // Esc wrote nothing
}

TEST(SetupDialog, TypedCountsAreWrittenAsTypedAndNonNumbersAsZero) {
    SetupRun run;
    run.steps = {
        [](support::Child& child, HWND) {
            // Tab from "Sound" to the first count: OK, Cancel, "&Password Protected", Help
            // and then the field, whose text the Tab selects, so typing replaces it.
            for (int i = 0; i < 5; ++i)
                child.backend.key(VK_TAB);
            child.backend.text("25");
            child.backend.key(VK_TAB); // the colour list
            child.backend.key(VK_TAB); // the second count
            // The Tab selected the text of the field, so one Delete empties it.
            child.backend.key(VK_DELETE);
            child.backend.key(VK_TAB);
            child.backend.key(VK_TAB); // the third count
            child.backend.text("abc");
        },
        [](support::Child& child, HWND dialog) {
            // The brackets make the empty second field visible in the report.
            child.report("[" + Text(dialog, 1006) + "] [" + Text(dialog, 1008) + "] [" +
                         Text(dialog, 1010) + "]");
            child.backend.key(VK_RETURN); // OK is the default button
        },
    };
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines.front(), "[25] [] [abc]");
    auto written = WrittenSettings(result);
    EXPECT_EQ(written["Line1"], "25");
    // GetDlgItemInt gives 0 both for an empty field and for text that is no number, and the dialog
    // saves that 0 like any other count.
    EXPECT_EQ(written["Line2"], "0");
    EXPECT_EQ(written["Line3"], "0");
}

TEST(SetupDialog, PasswordProtectedTwiceIsBackWhereItStartedAndCancelWritesNothing) {
    SetupRun run;
    // Reports the check box together with the password button, since the two have to change
    // together.
    auto state = [](HWND dialog) {
        return std::to_string(IsDlgButtonChecked(dialog, 108)) + " " +
               std::to_string(IsWindowEnabled(GetDlgItem(dialog, 109)));
    };
    run.steps = {
        [](support::Child& child, HWND dialog) { ClickControl(child, dialog, 108); },
        [state](support::Child& child, HWND dialog) {
            child.report("clicked " + state(dialog));
            // The mnemonic has to go the same way as a click on the box, through the dialog's own
            // switching of the flag. Otherwise the button would not follow.
            child.backend.key('P', backend::ModAlt); // its mnemonic
        },
        [state](support::Child& child, HWND dialog) {
            child.report("mnemonic " + state(dialog));
            ClickControl(child, dialog, 108);
        },
        [](support::Child& child, HWND dialog) { ClickControl(child, dialog, IDCANCEL); },
    };
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{"clicked 1 1", "mnemonic 0 0", "ended 1"}));
    // There was no settings file to begin with, so an empty map means that Cancel wrote none of
    // the nine keys.
    EXPECT_TRUE(WrittenSettings(result).empty());
}

TEST(SetupDialog, AStoredProtectionFlagOfTwoIsSwitchedOffByOneClick) {
    SetupRun run;
    // A value that the dialog itself does not produce. Loading keeps it as 2, and since any
    // non-zero flag counts as on, the password button starts enabled.
    run.ini = "[ScreenSaver.Zandorine]\r\nPWProtected=2\r\n";
    run.steps = {
        [](support::Child& child, HWND dialog) {
            child.report("opened " + std::to_string(IsWindowEnabled(GetDlgItem(dialog, 109))));
            ClickControl(child, dialog, 108);
        },
        [](support::Child& child, HWND dialog) {
            child.report("clicked " + std::to_string(IsDlgButtonChecked(dialog, 108)) + " " +
                         std::to_string(IsWindowEnabled(GetDlgItem(dialog, 109))));
            ClickControl(child, dialog, IDOK);
        },
    };
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{"opened 1", "clicked 0 0", "ended 1"}));
    EXPECT_EQ(WrittenSettings(result)["PWProtected"], "0");
}

TEST(SetupDialog, AFailedWriteSaysWhereAndWhyAndKeepsTheDialogOpen) {
    // Kept in a constant because it is both the starting file and, byte for byte, the file
    // expected at the end.
    const std::string stored = "[ScreenSaver.Zandorine]\nLine1=7\n";
    SetupRun run;
    run.ini = stored;
    run.prepare = [](support::TempDir& dir) {
        // Both spellings are tried, as in WrittenSettings; a chmod on the one that does not exist
        // does nothing.
        for (const char* name : {"CONTROL.INI", "control.ini"})
            chmod((dir.path() / name).c_str(), 0444);
    };
    // The handle is found in one step and needed in the next, so it lives outside both.
    auto box = std::make_shared<HWND>(0);
    run.steps = {
        [](support::Child& child, HWND dialog) {
            ClickArrow(child, dialog, 1007, true); // 7 to 8: a choice that must not get lost
        },
        [](support::Child& child, HWND dialog) { ClickControl(child, dialog, IDOK); },
        [box](support::Child& child, HWND dialog) {
            *box = GetActiveWindow();
            char caption[64] = {};
            GetWindowText(*box, caption, sizeof caption);
            // While the message box is up its own loop makes the idle calls, so the active window
            // must now be the box and not the dialog.
            child.report(std::string("box ") + (*box != dialog ? "shown " : "missing ") + caption);
            // The box's text is control -1 (its icon is -2).
            std::string text = Text(*box, -1);
            // The file as it is spelt on disk, and why it could not be written.
            std::string message = "Zandorine could not save its settings to " +
                                  child.settingsDir.string() + "/CONTROL.INI: Permission denied";
            child.report(std::string("exclamation icon ") +
                         (SendDlgItemMessage(*box, -2, STM_GETICON, 0, 0) ? "shown" : "missing"));
            // When the text differs it is added to the report, so that the failure shows what the
            // box said.
            child.report(std::string("names the file ") +
                         (text.find(message) != std::string::npos ? "yes" : "no: " + text));
            child.backend.key(VK_RETURN);
        },
        [box](support::Child& child, HWND dialog) {
            // Count 8 shows that the click made before the failed save is still there, so the user
            // can try again without entering it anew.
            child.report(std::string("box gone ") + (IsWindow(*box) ? "no" : "yes") +
                         ", dialog open " + (IsWindow(dialog) ? "yes" : "no") + ", count " +
                         Text(dialog, 1006));
            child.backend.key(VK_ESCAPE);
        },
    };
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    // Stops here when a step did not report, because the checks below index the first four lines.
    ASSERT_GE(result.lines.size(), 4u) << result.describe();
    EXPECT_EQ(result.lines[0], "box shown Zandorine Setup");
    EXPECT_EQ(result.lines[1], "exclamation icon shown");
    EXPECT_EQ(result.lines[2], "names the file yes");
    EXPECT_EQ(result.lines[3], "box gone yes, dialog open yes, count 8");
    // The line count is the first key to be saved. Its failure ends the saving, so nothing of the
    // new choices may be in the file.
    EXPECT_EQ(result.settingsDir->read("CONTROL.INI"), stored);
}

TEST(SetupDialog, HelpOpensTheSaversHelpFile) {
    SetupRun run;
    run.steps = {
        [](support::Child& child, HWND dialog) {
            // Tells the host where the help file lies. It has to be set before the click, since
            // the file is looked for when the viewer opens.
            setenv("ZANDORINE_HELPDIR", ZANDORINE_SOURCE_DIR "/resources", 1);
            ClickControl(child, dialog, 110);
        },
        [](support::Child& child, HWND dialog) {
            HWND viewer = GetActiveWindow();
            char caption[64] = {};
            GetWindowText(viewer, caption, sizeof caption);
            child.report(std::string(viewer != dialog ? "viewer " : "no viewer ") + caption);
            child.backend.key(VK_ESCAPE); // closes the viewer, which has the keyboard
        },
        [](support::Child& child, HWND dialog) {
            // Closing the viewer has to hand activation back to the dialog, or the next Escape
            // would not reach it.
            child.report(std::string("active again ") +
                         (GetActiveWindow() == dialog ? "yes" : "no"));
            child.backend.key(VK_ESCAPE);
        },
    };
    support::RunResult result = RunSetup(run);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines,
              (std::vector<std::string>{"viewer Zandorine Help", "active again yes", "ended 1"}));
}

// 100,000 random keys, characters and clicks anywhere on and around the dialog: it
// survives them, still answers, and what OK then writes is within the settings' types.
// OK, Cancel and Help are disabled while the input runs, so that nothing ends the
// dialog (Esc, Enter, Close on the system menu and Alt+F4 included) or opens help.
TEST(SetupDialog, SurvivesRandomInput) {
    // 100000 / 250 makes 400 idle calls that send input. The total should stay a multiple of the
    // batch, as the count is tested only between batches.
    constexpr int kEvents = 100000, kPerIdle = 250;
    support::RunOptions options;
    options.commandLine = "/c";
    options.timeout = std::chrono::milliseconds(240000);
    auto dialog = std::make_shared<HWND>(0);
    auto sent = std::make_shared<int>(0);
    auto finishing = std::make_shared<int>(0);
    // A fixed seed makes a failing sequence repeatable. The standard lays down the numbers of this
    // generator, and pick takes a plain remainder because the library's distributions may differ
    // from one implementation to another.
    auto random = std::make_shared<std::mt19937>(20261220);
    options.idle = [=](support::Child& child) {
        auto& b = child.backend;
        if (!*dialog) {
            *dialog = GetActiveWindow();
            for (int id : {IDOK, IDCANCEL, 110})
                EnableWindow(GetDlgItem(*dialog, id), FALSE);
        }
        HWND d = *dialog;
        // Reports how much input had been sent when the dialog went away. The extra line makes the
        // final comparison fail.
        if (!IsWindow(d)) {
            child.report("dialog gone after " + std::to_string(*sent));
            b.requestQuit();
            return;
        }
        // The empty event, due a millisecond later, gives the loop something to wake up for even
        // when the random input leaves nothing to do.
        b.postAt(b.nowMs() + 1, backend::Event{}); // every idle call goes on
        if (*sent >= kEvents) {
            // One stage for each idle call, so that what one stage sends has been handled before
            // the next stage looks at the dialog.
            switch ((*finishing)++) {
            case 0: // out of a menu, a list or a move that the input left open
                b.key(VK_ESCAPE);
                b.key(VK_ESCAPE);
                b.click(0, 0);
                return;
            case 1: {
                // A dialog answers this message with its default button in the low word and
                // DC_HASDEFID in the high word. "answers 1 1" therefore means that it still
                // responds and that OK, whose number is 1, is the default button.
                LRESULT defId = SendMessage(d, DM_GETDEFID, 0, 0);
                child.report("answers " + std::to_string(LOWORD(defId)) + " " +
                             std::to_string(HIWORD(defId) == DC_HASDEFID));
                // A disabled button ignores the mouse, so OK has to be enabled again before the
                // click.
                EnableWindow(GetDlgItem(d, IDOK), TRUE);
                ClickControl(child, d, IDOK);
                return;
            }
            // Reached only if the click on OK did not end the dialog; the run is then reported as
            // "kept running".
            default:
                b.requestQuit();
                return;
            }
        }
        RECT frame;
        // Read again for each batch, since the input may have moved the dialog and the clicks are
        // placed around it.
        GetWindowRect(d, &frame);
        std::mt19937& rng = *random;
        auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        static const int keys[] = {VK_TAB,  VK_UP,    VK_DOWN,   VK_LEFT,   VK_RIGHT,
                                   VK_HOME, VK_END,   VK_DELETE, VK_BACK,   VK_SPACE,
                                   VK_F4,   VK_PRIOR, VK_NEXT,   VK_RETURN, VK_ESCAPE};
        static const int altKeys[] = {VK_DOWN, VK_UP, VK_SPACE, VK_F4, 'S', 'P', 'M', 'C', 'X'};
        for (int i = 0; i < kPerIdle; ++i, ++*sent) {
            // Of 100 events about 30 are keys, 8 are Alt combinations, 22 are characters and 40
            // are mouse actions.
            int kind = pick(100);
            if (kind < 30) {
                // One key in four is sent with Shift held, which among other things makes Tab go
                // backwards.
                bool shift = pick(4) == 0;
                if (shift) b.keyDown(VK_SHIFT, backend::ModShift);
                b.key(keys[pick(int(std::size(keys)))], shift ? unsigned(backend::ModShift) : 0u);
                if (shift) b.keyUp(VK_SHIFT);
            } else if (kind < 38) {
                b.keyDown(VK_MENU, backend::ModAlt);
                b.key(altKeys[pick(int(std::size(altKeys)))], backend::ModAlt);
                b.keyUp(VK_MENU);
            } else if (kind < 60) {
                // Covers the codes 0x20 to 0xFF: the largest pick is 0xDF, and 0x20 + 0xDF is
                // 0xFF. Control codes are left out here; Tab, Enter and the like come as keys.
                b.text(std::string(1, char(0x20 + pick(0xE0))));
            } else {
                // Reaches 20 pixels beyond the frame on each side. For a frame 300 wide the pick
                // runs from 0 to 339, so x goes from left - 20 to left + 319.
                int x = frame.left - 20 + pick(frame.right - frame.left + 40);
                int y = frame.top - 20 + pick(frame.bottom - frame.top + 40);
                int press = pick(10);
                // Seven in ten are whole clicks, two press without releasing and one releases
                // without pressing, so drags and captures are left half finished as well.
                if (press < 7)
                    b.click(x, y);
                else if (press < 9)
                    b.buttonDown(x, y);
                else
                    b.buttonUp(x, y);
            }
        }
    };
    options.after = [](support::Child& child, int code) {
        child.report(child.backend.quitRequested() ? "kept running"
                                                   : "ended " + std::to_string(code));
    };
    support::RunResult result = support::RunModuleInChild(options);
    ASSERT_TRUE(result.ok(1)) << result.describe();
    EXPECT_EQ(result.lines, (std::vector<std::string>{"answers 1 1", "ended 1"}));
    auto written = WrittenSettings(result);
    // Checked before the values, because indexing the map with a missing key would add an empty
    // entry.
    ASSERT_EQ(written.size(), 9u);
    auto isNumber = [](const std::string& text) {
        // With at most five characters stoi cannot overflow and throw. The largest value left,
        // 99999, is then ruled out by the limit below.
        if (text.empty() || text.size() > 5) return false;
        for (char c : text)
            if (c < '0' || c > '9') return false;
        return std::stoi(text) <= 65535;
    };
    for (const char* key : {"Line1", "Line2", "Line3"})
        EXPECT_TRUE(isNumber(written[key])) << key << "=" << written[key];
    for (const char* key : {"Sound", "ClearScreen", "PWProtected"})
        EXPECT_TRUE(written[key] == "0" || written[key] == "1") << key << "=" << written[key];
    for (const char* key : {"Colour1", "Colour2", "Colour3"}) {
        std::string value = written[key];
        // The first and the last space split the value in three. In "0 0 225" they are at 1 and 3,
        // so the middle part is the single character at 2. A further space would fall into the
        // middle part and fail isNumber.
        size_t a = value.find(' '), b = value.rfind(' ');
        ASSERT_TRUE(a != std::string::npos && b != a) << key << "=" << value;
        EXPECT_TRUE(isNumber(value.substr(0, a)) && isNumber(value.substr(a + 1, b - a - 1)) &&
                    isNumber(value.substr(b + 1)))
            << key << "=" << value;
    }
}

} // namespace
