// The dialog manager, its controls, message boxes and the help viewer, in process on the
// headless backend: dialogs made from templates in code, driven by scripted input.
#include "user/controls/combo_search.h"
#include "user/controls/edit_model.h"
#include "user/controls/scrollbar_layout.h"
#include "user/dialog/dialog_internal.h"
#include "user/dialog/dlg_int.h"
#include "user/help/help_file.h"
#include "user/help/help_viewer.h"
#include "user/message/message_filter.h"
#include "testing/platform_reset.h"
#include "user/look/system_icons.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using backend::headless::HeadlessBackend;
using user::controls::EditModel;

// ---- pure pieces ------------------------------------------------------------------

TEST(DlgInt, ReadsDecimalNumbersOfSixteenBits) {
    struct Case {
        const char* text;
        bool isSigned;
        std::optional<int> value;
    } cases[] = {
        {"25", false, 25}, {"  7 ", false, 7}, {"65535", false, 65535},  {"65536", false, {}},
        {"-1", false, {}}, {"-1", true, -1},   {"-32768", true, -32768}, {"32768", true, {}},
        {"", false, {}},   {"abc", false, {}}, {"25x", false, {}},       {"1 2", false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(user::dialog::ParseDlgInt(c.text, c.isSigned), c.value)
            << c.text << (c.isSigned ? " signed" : "");
}

TEST(ComboSearch, SearchesFromAfterTheStartAndWraps) {
    std::vector<std::string> items = {"Red", "Bright Red", "red wine", "Blue"};
    struct Case {
        int start;
        const char* prefix;
        int found;
    } cases[] = {
        {-1, "red", 0}, {0, "red", 2}, {2, "RED", 0},   {1, "Bri", 1},
        {3, "b", 1},    {-1, "x", -1}, {99, "blue", 3}, {0, "", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(user::controls::FindPrefix(items, c.start, c.prefix), c.found)
            << c.start << " " << c.prefix;
    EXPECT_EQ(user::controls::FindPrefix({}, -1, "a"), -1);
}

TEST(EditModel, TypingReplacesTheSelectionWithinTheLimit) {
    EditModel m;
    m.setLimit(5);
    m.insert("abc");
    m.select(1, 2);
    EXPECT_TRUE(m.insert("XYZ")); // "aXYZc": the selection gave room for one more
    EXPECT_EQ(m.text(), "aXYZc");
    EXPECT_FALSE(m.insert("q")); // full
    EXPECT_EQ(m.text(), "aXYZc");
    m.moveCaret(0, false);
    m.moveCaret(3, true);
    EXPECT_TRUE(m.backspace());
    EXPECT_EQ(m.text(), "Zc");
    m.moveCaret(2, false);
    EXPECT_FALSE(m.deleteForward());
    EXPECT_TRUE(m.backspace());
    EXPECT_EQ(m.text(), "Z");
    EXPECT_EQ(m.wordLeft(0), 0u);
}

TEST(EditModel, LeavesNoCopyOfItsTextInItsOwnStorage) {
    // The model is built in storage the test owns, so the bytes can be looked at after it
    // has ended; a short text lives inside the object itself.
    alignas(EditModel) unsigned char storage[sizeof(EditModel)];
    auto* model = new (storage) EditModel;
    model->insert("hunter2");
    EditModel copy;
    copy = *model;
    copy.setText("other");
    model->~EditModel();
    std::string bytes(reinterpret_cast<char*>(storage), sizeof storage);
    EXPECT_EQ(bytes.find("hunter"), std::string::npos);
    EXPECT_EQ(copy.text(), "other");
}

TEST(ScrollLayout, PartsAlongTheBar) {
    // The setup dialog's arrows: too short for a track, no range, so no thumb.
    auto spin = user::controls::LayoutScrollBar(27, 13, 0, 0, 0);
    EXPECT_EQ(spin.arrow, 13);
    EXPECT_FALSE(spin.hasThumb);
    EXPECT_EQ(spin.partAt(0), user::controls::ScrollPart::LineUp);
    EXPECT_EQ(spin.partAt(26), user::controls::ScrollPart::LineDown);
    EXPECT_EQ(spin.partAt(27), user::controls::ScrollPart::None);
    auto bar = user::controls::LayoutScrollBar(200, 16, 0, 10, 10);
    ASSERT_TRUE(bar.hasThumb);
    EXPECT_EQ(bar.thumbStart + bar.thumbLength, 200 - 16); // at the bottom for the maximum
    EXPECT_EQ(bar.partAt(20), user::controls::ScrollPart::PageUp);
    EXPECT_EQ(bar.positionForThumb(bar.thumbStart, 0, 10), 10);
    EXPECT_EQ(bar.positionForThumb(16, 0, 10), 0);
}

TEST(HelpFile, TopicsLinksAndContents) {
    auto file = user::help::ParseHelpFile("; a comment\r\n#TITLE Demo Help\r\n#CONTENTS 2\n"
                                          "#TOPIC 1 First\nplain line\n\n#TOPIC 2 Second\n"
                                          "-> 1 Go to the first\ntext\n\n\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->title, "Demo Help");
    ASSERT_EQ(file->topics.size(), 2u);
    EXPECT_EQ(file->contentsTopic()->title, "Second");
    EXPECT_EQ(file->find(1)->lines.size(), 1u); // trailing blank lines dropped
    const auto& link = file->find(2)->lines[0];
    EXPECT_EQ(link.link, 1);
    EXPECT_EQ(link.text, "Go to the first");
    EXPECT_FALSE(user::help::ParseHelpFile("no topics here\n"));
    // Lines of a paragraph join; indented lines and links stand alone.
    auto joined =
        user::help::ParseHelpFile("#TOPIC 5 T\none\ntwo\n  item\nthree\n\n-> 5 x\nfour\n");
    std::vector<std::string> texts;
    for (const auto& line : joined->topics[0].lines)
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"one two", "  item", "three", "", "x", "four"}));
}

// The help file the saver ships: every link leads to a topic of the file.
TEST(HelpFile, TheSaversHelpFileHoldsItsLinks) {
    std::ifstream in(ZANDORINE_SOURCE_DIR "/resources/ZANDRIN.HLP", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto file = user::help::ParseHelpFile(bytes.str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->title, "Zandorine Help");
    EXPECT_GE(file->topics.size(), 5u);
    for (const auto& topic : file->topics)
        for (const auto& line : topic.lines)
            if (line.link >= 0) {
                EXPECT_TRUE(file->find(line.link)) << topic.number << " -> " << line.link;
            }
}

TEST(SystemIcons, FourIconsOfThirtyTwoPixels) {
    for (uint16_t id : {32513, 32514, 32515, 32516}) {
        auto icon = user::SystemIcon(id);
        ASSERT_TRUE(icon) << id;
        EXPECT_EQ(icon->width, 32);
        EXPECT_EQ(icon->pixels.size(), 32u * 32u);
        EXPECT_FALSE(icon->opaque[0]) << id; // round or octagonal: the corners show through
        EXPECT_TRUE(icon->opaque[16 * 32 + 16]) << id;
    }
    EXPECT_EQ(user::SystemIcon(32513)->pixels[8 * 32 + 16], 0xFF0000u); // the stop sign is red
    EXPECT_FALSE(user::SystemIcon(1));
}

// ---- dialogs in process -------------------------------------------------------------

using Step = std::function<void(HeadlessBackend&, HWND dialog)>;

kernel::DialogItemTemplate Item(const char* cls, const char* text, int id, DWORD style, int x,
                                int y, int w, int h) {
    kernel::DialogItemTemplate item;
    item.className = cls;
    item.text = text;
    item.id = int16_t(id);
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = int16_t(x);
    item.y = int16_t(y);
    item.width = int16_t(w);
    item.height = int16_t(h);
    return item;
}

kernel::DialogTemplate Template(std::vector<kernel::DialogItemTemplate> items) {
    kernel::DialogTemplate t;
    // No WS_VISIBLE, as the password dialogs' templates have it: a modal dialog shows anyway.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.x = 10;
    t.y = 10;
    t.width = 200;
    t.height = 100;
    t.caption = "Test";
    t.fontName = "MS Sans Serif";
    t.pointSize = 8;
    t.items = std::move(items);
    return t;
}

// What the test dialog procedure saw.
struct Seen {
    std::vector<std::pair<int, int>> commands; // id, notification code
    int result = 0;
};
Seen seen;

BOOL TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        seen.commands.push_back({int(int16_t(wParam)), int(HIWORD(lParam))});
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(dialog, wParam);
            return TRUE;
        }
    }
    return FALSE;
}

// Runs the dialog modally with one step per idle call; gives its EndDialog value (0 when
// the steps ran out first).
int RunDialog(const kernel::DialogTemplate& t, std::vector<Step> steps) {
    HeadlessBackend& backend = platform_testing::ResetPlatform({});
    seen = Seen{};
    HWND dialog = user::dialog::CreateDialogFromTemplate(0, t, 0, TestDialogProc, 0);
    EXPECT_TRUE(dialog);
    size_t next = 0;
    backend.onIdle = [&](HeadlessBackend& b) {
        if (next < steps.size()) {
            steps[next++](b, dialog);
            // A step that posts no input must not look like the end of the script.
            b.postAt(b.nowMs() + 1, backend::Event{});
        } else {
            b.requestQuit();
        }
    };
    int result = user::dialog::RunModalDialog(dialog, 0, MSGF_DIALOGBOX, false);
    backend.onIdle = nullptr;
    return result;
}

std::string Text(HWND dialog, int id) {
    char buffer[128] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

int Count(int id, int code) {
    int n = 0;
    for (auto& c : seen.commands)
        n += c.first == id && c.second == code;
    return n;
}

TEST(EditControl, LimitWidthAndChangeNotices) {
    auto t = Template({
        Item("edit", "", 10, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 40, 12),
        Item("edit", "", 11, WS_BORDER | WS_TABSTOP, 4, 20, 20, 12), // no scrolling
        Item("edit", "", 12, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 4, 36, 40, 12),
        Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 80, 40, 14),
    });
    std::vector<std::string> texts;
    std::string managerCopy;
    RunDialog(t, {
                     [](HeadlessBackend&, HWND dialog) {
                         SendDlgItemMessage(dialog, 10, EM_LIMITTEXT, 3, 0);
                         SetDlgItemText(dialog, 10, "x"); // set by the program: noticed too
                     },
                     [](HeadlessBackend& b, HWND) {
                         b.text("abcdef"); // the focus is on the first field
                         b.key(VK_TAB);
                         b.text(std::string(40, 'W'));
                         b.key(VK_TAB);
                         b.text("secret");
                         b.key(VK_HOME);
                         b.key(VK_DELETE);
                     },
                     [&texts, &managerCopy](HeadlessBackend&, HWND dialog) {
                         for (int id : {10, 11, 12})
                             texts.push_back(Text(dialog, id));
                         // The window manager's own copy of the field's text.
                         char copy[64] = "unread";
                         DefWindowProc(GetDlgItem(dialog, 12), WM_GETTEXT, sizeof copy,
                                       LPARAM(copy));
                         managerCopy = copy;
                     },
                 });
    ASSERT_EQ(texts.size(), 3u);
    // Typing selected-all "x" by Tab? No: the first field had the focus from the start,
    // with the program's "x" in it and the caret at its start; the limit keeps three.
    EXPECT_EQ(texts[0].size(), 3u);
    EXPECT_LT(texts[1].size(), 40u); // the unscrolled field refused what did not fit
    EXPECT_GT(texts[1].size(), 0u);
    EXPECT_EQ(texts[2], "ecret");           // the password field holds the real text
    EXPECT_EQ(managerCopy, "");             // and keeps no second copy of it
    EXPECT_GE(Count(10, EN_CHANGE), 1 + 2); // SetDlgItemText, then two typed characters
    EXPECT_EQ(Count(12, EN_CHANGE), 6 + 1);
}

// Black pixels inside an edit field's frame: the caret, when the field is empty.
int DarkPixelsInside(HWND edit) {
    RECT r{};
    GetClientRect(edit, &r);
    HDC dc = GetDC(edit);
    int dark = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x)
            dark += GetPixel(dc, x, y) == RGB(0, 0, 0);
    ReleaseDC(edit, dc);
    return dark;
}

TEST(EditControl, TheCaretBlinksAndShowsAtOnceAfterAMove) {
    auto t = Template({
        Item("edit", "", 10, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 60, 12),
    });
    std::vector<int> dark;
    auto measureAndWait = [&dark](HeadlessBackend& b, HWND dialog) {
        dark.push_back(DarkPixelsInside(GetDlgItem(dialog, 10)));
        b.postAt(b.nowMs() + 600, backend::Event{}); // past one blink
    };
    auto measureAndMove = [&dark](HeadlessBackend& b, HWND dialog) {
        dark.push_back(DarkPixelsInside(GetDlgItem(dialog, 10)));
        b.key(VK_END);
    };
    RunDialog(t, {measureAndWait, measureAndMove, measureAndWait, measureAndWait});
    ASSERT_EQ(dark.size(), 4u);
    EXPECT_GT(dark[0], 0);       // focused: the caret shows
    EXPECT_EQ(dark[1], 0);       // one blink later it is off
    EXPECT_EQ(dark[2], dark[0]); // a move shows it at once
    EXPECT_EQ(dark[3], 0);       // and the blinking goes on from there
}

TEST(ComboControl, KeysSearchAndTheDroppedList) {
    auto t = Template({
        Item("combobox", "", 20, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 4, 4, 80, 40),
        Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 80, 40, 14),
    });
    std::vector<std::string> log;
    auto cursel = [](HWND dialog) {
        return int(SendDlgItemMessage(dialog, 20, CB_GETCURSEL, 0, 0));
    };
    RunDialog(t,
              {
                  [&](HeadlessBackend& b, HWND dialog) {
                      for (const char* name : {"Red", "Green", "Blue", "Bright Red", "Bright Green",
                                               "Cyan", "Magenta", "Yellow", "White", "Gray"})
                          SendDlgItemMessage(dialog, 20, CB_ADDSTRING, 0, LPARAM(name));
                      SendDlgItemMessage(dialog, 20, CB_SELECTSTRING, WPARAM(3), LPARAM("r"));
                      log.push_back("select r after 3: " +
                                    std::to_string(cursel(dialog))); // wraps to 0
                      b.key(VK_DOWN);
                      b.key(VK_DOWN);
                  },
                  [&](HeadlessBackend& b, HWND dialog) {
                      log.push_back("down down: " + std::to_string(cursel(dialog)));
                      b.text("b"); // the next entry beginning with b after "Blue": "Bright Red"
                  },
                  [&](HeadlessBackend& b, HWND dialog) {
                      log.push_back("b: " + std::to_string(cursel(dialog)));
                      b.key(VK_DOWN, backend::ModAlt); // opens the list
                  },
                  [&](HeadlessBackend& b, HWND dialog) {
                      log.push_back(
                          std::string("dropped: ") +
                          std::to_string(SendDlgItemMessage(dialog, 20, CB_GETDROPPEDSTATE, 0, 0)));
                      for (int i = 0; i < 6; ++i)
                          b.key(VK_DOWN); // past the rows the list shows: it scrolls
                      b.key(VK_RETURN);   // closes the list; does not press OK
                  },
                  [&](HeadlessBackend&, HWND dialog) {
                      log.push_back(
                          "after enter: " + std::to_string(cursel(dialog)) + " dropped " +
                          std::to_string(SendDlgItemMessage(dialog, 20, CB_GETDROPPEDSTATE, 0, 0)));
                  },
              });
    EXPECT_EQ(log, (std::vector<std::string>{"select r after 3: 0", "down down: 2", "b: 3",
                                             "dropped: 1", "after enter: 9 dropped 0"}));
    EXPECT_EQ(Count(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(Count(20, CBN_SELCHANGE), 2 + 1 + 6);
}

TEST(DialogManager, DefaultButtonFollowsTheFocusAndDmSetDefId) {
    auto t = Template({
        Item("edit", "", 10, WS_BORDER | WS_TABSTOP | WS_GROUP, 4, 4, 40, 12),
        Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 60, 40, 14),
        Item("button", "Other", 30, BS_PUSHBUTTON | WS_TABSTOP, 100, 80, 40, 14),
        Item("button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 150, 80, 40, 14),
    });
    auto isDefault = [](HWND dialog, int id) {
        return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    };
    std::vector<std::string> log;
    int result = RunDialog(
        t,
        {
            [&](HeadlessBackend& b, HWND dialog) {
                log.push_back(std::string("start ") + (isDefault(dialog, IDOK) ? "OK" : "-"));
                SendMessage(dialog, DM_SETDEFID, 30, 0);
                log.push_back(std::string("setdefid ") + (isDefault(dialog, 30) ? "Other" : "-") +
                              (isDefault(dialog, IDOK) ? " OK too" : ""));
                b.key(VK_RETURN); // from the edit field: presses the default, "Other"
            },
            [&](HeadlessBackend& b, HWND) {
                b.key(VK_TAB); // to OK: the focused push button takes the default look
            },
            [&](HeadlessBackend& b, HWND dialog) {
                log.push_back(std::string("focus on OK ") + (isDefault(dialog, IDOK) ? "OK" : "-") +
                              (isDefault(dialog, 30) ? " Other too" : ""));
                log.push_back("defid " +
                              std::to_string(LOWORD(SendMessage(dialog, DM_GETDEFID, 0, 0))));
                b.key(VK_RETURN); // presses the focused button
            },
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"start OK", "setdefid Other", "focus on OK OK",
                                             "defid 30"}));
    EXPECT_EQ(Count(30, BN_CLICKED), 1);
}

TEST(DialogManager, TabOrderGroupsAndMnemonics) {
    auto t = Template({
        Item("static", "&Name:", 1, SS_LEFT | WS_GROUP, 4, 4, 30, 10),
        Item("edit", "", 10, WS_BORDER | WS_TABSTOP, 40, 4, 40, 12),
        Item("button", "&Alpha", 21, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 4, 20, 60, 10),
        Item("button", "&Beta", 22, BS_AUTOCHECKBOX, 4, 32, 60, 10),
        Item("button", "Disabled", 23, BS_AUTOCHECKBOX | WS_DISABLED, 4, 44, 60, 10),
        Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 80, 40, 14),
    });
    std::vector<int> focus;
    std::vector<std::string> checks;
    auto note = [&](HWND) { focus.push_back(GetDlgCtrlID(GetFocus())); };
    RunDialog(t, {
                     [&](HeadlessBackend& b, HWND dialog) {
                         note(dialog); // the first tab stop: the edit field
                         b.key(VK_TAB);
                     },
                     [&](HeadlessBackend& b, HWND dialog) {
                         note(dialog);    // "&Alpha"
                         b.key(VK_SPACE); // Space turns the focused box
                         b.key(VK_DOWN);  // within its group: "&Beta" (the disabled one is skipped)
                     },
                     [&](HeadlessBackend& b, HWND dialog) {
                         note(dialog);
                         b.key(VK_DOWN); // wraps within the group
                     },
                     [&](HeadlessBackend& b, HWND dialog) {
                         note(dialog);
                         b.keyDown(VK_SHIFT, backend::ModShift);
                         b.key(VK_TAB, backend::ModShift); // back to the edit field
                         b.keyUp(VK_SHIFT);
                     },
                     [&](HeadlessBackend& b, HWND dialog) {
                         note(dialog);
                         b.keyDown(VK_MENU, backend::ModAlt);
                         b.key('B', backend::ModAlt); // a box's mnemonic: focus and a click
                         b.keyUp(VK_MENU);
                     },
                     [&](HeadlessBackend& b, HWND dialog) {
                         note(dialog);
                         checks.push_back(std::to_string(IsDlgButtonChecked(dialog, 21)) +
                                          std::to_string(IsDlgButtonChecked(dialog, 22)));
                         b.text("a"); // a plain letter works where the focus takes no characters
                     },
                     [&](HeadlessBackend& b, HWND dialog) {
                         note(dialog);
                         checks.push_back(std::to_string(IsDlgButtonChecked(dialog, 21)) +
                                          std::to_string(IsDlgButtonChecked(dialog, 22)));
                         b.keyDown(VK_MENU, backend::ModAlt);
                         b.key('N', backend::ModAlt); // a label's mnemonic: the control after it
                         b.keyUp(VK_MENU);
                     },
                     [&](HeadlessBackend&, HWND dialog) { note(dialog); },
                 });
    EXPECT_EQ(focus, (std::vector<int>{10, 21, 22, 21, 10, 22, 21, 10}));
    EXPECT_EQ(checks, (std::vector<std::string>{"11", "01"}));
}

TEST(DialogManager, EscCloseAndTheGreyedCloseItem) {
    auto t = Template({Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 80, 40, 14)});
    // Close greyed: SC_CLOSE is ignored, Esc still cancels.
    int result = RunDialog(t, {
                                  [](HeadlessBackend&, HWND dialog) {
                                      EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE,
                                                     MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
                                      SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
                                  },
                                  [](HeadlessBackend& b, HWND dialog) {
                                      EXPECT_TRUE(IsWindow(dialog));
                                      b.key(VK_ESCAPE);
                                  },
                              });
    EXPECT_EQ(result, IDCANCEL);
    // Reverted, Close on the system menu (Alt+Space, then C) is Cancel.
    std::vector<int> codes;
    static std::vector<int>* filterCodes;
    filterCodes = &codes;
    result = RunDialog(
        t, {
               [](HeadlessBackend& b, HWND dialog) {
                   EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
                   EXPECT_EQ(GetSystemMenu(dialog, TRUE), 0);
                   SetWindowsHook(WH_MSGFILTER, [](int code, WPARAM, LPARAM) -> LRESULT {
                       filterCodes->push_back(code);
                       return 0;
                   });
                   b.keyDown(VK_MENU, backend::ModAlt);
                   b.key(VK_SPACE, backend::ModAlt);
                   b.keyUp(VK_MENU);
               },
               [](HeadlessBackend& b, HWND) { b.text("c"); },
           });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NE(std::find(codes.begin(), codes.end(), MSGF_MENU), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), MSGF_DIALOGBOX), codes.end());
}

TEST(ScrollBarControl, ArrowsRepeatWhileHeldAndEndOnRelease) {
    auto t = Template({Item("scrollbar", "", 40, SBS_VERT, 4, 4, 9, 17)});
    static std::vector<std::pair<int, HWND>> scrolls;
    static std::vector<uint32_t> times;
    scrolls.clear();
    times.clear();
    HeadlessBackend& backend = platform_testing::ResetPlatform({});
    HWND dialog = user::dialog::CreateDialogFromTemplate(
        0, t, 0,
        [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            if (message == WM_VSCROLL) {
                scrolls.push_back({int(wParam), HWND(HIWORD(lParam))});
                times.push_back(backend::current().nowMs());
            }
            return FALSE;
        },
        0);
    HWND bar = GetDlgItem(dialog, 40);
    RECT r;
    GetWindowRect(bar, &r);
    int x = (r.left + r.right) / 2;
    int step = 0;
    uint32_t pressedAt = 0;
    backend.onIdle = [&](HeadlessBackend& b) {
        if (step == 0) {
            b.click(x, r.top + 2); // the upper arrow, clicked: one step and the end
        } else if (step == 1) {
            // The lower arrow, held for a second.
            pressedAt = b.nowMs();
            b.buttonDown(x, r.bottom - 3);
            backend::Event up;
            up.type = backend::EventType::ButtonUp;
            up.button = 1;
            up.screenX = x;
            up.screenY = r.bottom - 3;
            b.postAt(pressedAt + 1000, up);
        } else {
            b.requestQuit();
        }
        ++step;
    };
    user::dialog::RunModalDialog(dialog, 0, MSGF_DIALOGBOX, false);
    backend.onIdle = nullptr;
    ASSERT_GE(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[0].first, SB_LINEUP);
    EXPECT_EQ(scrolls[1].first, SB_ENDSCROLL);
    EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
    int downs = 0;
    for (size_t i = 2; i + 1 < scrolls.size(); ++i) {
        EXPECT_EQ(scrolls[i].first, SB_LINEDOWN);
        ++downs;
    }
    // One at the press, none during the first delay, then one per repeat period.
    EXPECT_EQ(times[2], pressedAt);
    EXPECT_GE(times[3], pressedAt + 300);
    EXPECT_GT(downs, 10);
    EXPECT_LT(downs, 20);
    for (auto& s : scrolls)
        EXPECT_EQ(s.second, bar); // the handle in the high word of lParam
}

TEST(MessageBoxes, AnswersAndFilterCode) {
    struct Case {
        UINT type;
        int key;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONHAND, VK_RETURN, IDOK},
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, VK_ESCAPE, IDCANCEL},
        {MB_OKCANCEL, VK_RETURN, IDOK},
    };
    for (const Case& c : cases) {
        HeadlessBackend& backend = platform_testing::ResetPlatform({});
        static std::vector<int> codes;
        codes.clear();
        SetWindowsHook(WH_MSGFILTER, [](int code, WPARAM, LPARAM) -> LRESULT {
            codes.push_back(code);
            return 0;
        });
        int step = 0;
        std::string caption;
        backend.onIdle = [&](HeadlessBackend& b) {
            if (step++ == 0) {
                char text[64] = {};
                GetWindowText(GetActiveWindow(), text, sizeof text);
                caption = text;
                b.key(c.key);
            } else {
                b.requestQuit();
            }
        };
        int answer = MessageBox(0, "Line one\nline two", "Caption", c.type);
        backend.onIdle = nullptr;
        EXPECT_EQ(answer, c.answer) << c.type;
        EXPECT_EQ(caption, "Caption");
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), MSGF_MESSAGEBOX);
    }
}

// A file found nowhere: the viewer says so, and where it looked, in a box of its own over
// the window that asked, and the request fails.
TEST(HelpViewer, AFileFoundNowhereIsSaidSoWithThePlacesLookedIn) {
    HeadlessBackend& backend = platform_testing::ResetPlatform({});
    const std::string folder = ::testing::TempDir() + "zandorine-help-folder";
    setenv("ZANDORINE_HELPDIR", folder.c_str(), 1);
    LRESULT (*proc)
    (HWND, UINT, WPARAM, LPARAM) =
        [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); };
    WNDCLASS cls{};
    cls.lpfnWndProc = proc;
    cls.lpszClassName = "HelpAsker";
    RegisterClass(&cls);
    HWND asker = CreateWindowEx(0, "HelpAsker", "Asker", WS_POPUP | WS_VISIBLE, 20, 20, 100, 80, 0,
                                0, 0, nullptr);
    std::string caption, text;
    bool askerEnabled = true;
    int boxes = 0;
    backend.onIdle = [&](HeadlessBackend& b) {
        HWND box = GetActiveWindow();
        if (box == asker) return b.requestQuit();
        ++boxes;
        char buffer[2048] = {};
        GetWindowText(box, buffer, sizeof buffer);
        caption = buffer;
        GetDlgItemText(box, -1, buffer, sizeof buffer);
        text = buffer;
        askerEnabled = IsWindowEnabled(asker);
        b.key(VK_RETURN);
    };
    EXPECT_FALSE(WinHelp(asker, "NO_SUCH.HLP", HELP_CONTENTS, 0));
    backend.onIdle = nullptr;
    unsetenv("ZANDORINE_HELPDIR");
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(caption, "Help");
    EXPECT_FALSE(askerEnabled); // the box was modal over the window that asked
    EXPECT_NE(text.find("Cannot find the help file NO_SUCH.HLP"), std::string::npos) << text;
    EXPECT_NE(text.find("\n" + folder + "\n"), std::string::npos) << text;
    EXPECT_TRUE(IsWindowEnabled(asker));
    DestroyWindow(asker);
}

TEST(HelpViewer, OpensBuiltInHelpAndQuits) {
    platform_testing::ResetPlatform({});
    EXPECT_TRUE(WinHelp(0, "control.hlp", HELP_CONTEXT, 9000));
    HWND viewer = GetActiveWindow();
    ASSERT_TRUE(viewer);
    char caption[64] = {};
    GetWindowText(viewer, caption, sizeof caption);
    EXPECT_STREQ(caption, "Desktop Help");
    EXPECT_TRUE(IsWindowVisible(viewer));
    EXPECT_EQ(user::help::ShownTopic(viewer), 9000);
    EXPECT_TRUE(WinHelp(0, "CONTROL.HLP", HELP_QUIT, 0));
    EXPECT_FALSE(IsWindow(viewer));
}

// In the viewer a click on a link opens its topic; Backspace goes back.
TEST(HelpViewer, LinksAndBack) {
    HeadlessBackend& backend = platform_testing::ResetPlatform({});
    ASSERT_TRUE(WinHelp(0, "control.hlp", HELP_CONTENTS, 0));
    HWND viewer = GetActiveWindow();
    std::vector<int> topics{user::help::ShownTopic(viewer)};
    int step = 0;
    backend.onIdle = [&](HeadlessBackend& b) {
        if (step == 0) {
            // The contents: title, an empty line, the introduction, an empty line, the link.
            RECT link = user::help::ShownLineRect(viewer, 4);
            POINT p{int16_t(link.left + 5), int16_t((link.top + link.bottom) / 2)};
            ClientToScreen(viewer, &p);
            b.click(p.x, p.y);
        } else if (step == 1) {
            topics.push_back(user::help::ShownTopic(viewer));
            b.key(VK_BACK);
        } else {
            topics.push_back(user::help::ShownTopic(viewer));
            b.requestQuit();
        }
        ++step;
    };
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    backend.onIdle = nullptr;
    EXPECT_EQ(topics, (std::vector<int>{1, 9000, 1}));
}

// What the password prompt needs: over a full-screen topmost owner that answers a
// deactivating WM_NCACTIVATE with 0 and animates on a timer, the modal dialog still
// takes the activation and the focus, the owner is disabled while it runs and its timer
// keeps ticking, and afterwards the owner is enabled and active again.
int ownerTicks = 0;
LRESULT KeepingOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCACTIVATE && !wParam) return 0;
    if (message == WM_TIMER) ++ownerTicks;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(DialogManager, AModalDialogOverAnOwnerThatKeepsItsActivation) {
    HeadlessBackend& backend = platform_testing::ResetPlatform({});
    WNDCLASS wc{};
    wc.lpfnWndProc = KeepingOwnerProc;
    wc.lpszClassName = "KeepingOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(WS_EX_TOPMOST, "KeepingOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                                480, 0, 0, 0, nullptr);
    ASSERT_EQ(GetActiveWindow(), owner);
    SetTimer(owner, 1, 25, nullptr);
    ownerTicks = 0;
    auto t = Template({
        Item("edit", "", 107, WS_BORDER | WS_TABSTOP | ES_PASSWORD, 40, 40, 80, 14),
        Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 66, 40, 14),
    });
    struct Seen {
        HWND active = 0, focusOwnerOf = 0;
        int focusId = 0;
        bool ownerEnabled = true, topmost = false;
        int ticksBefore = 0, ticksAfter = 0;
        std::string typed;
    } seenHere;
    int step = 0;
    HWND dialog = 0;
    backend.onIdle = [&](HeadlessBackend& b) {
        if (step == 0) {
            dialog = GetActiveWindow();
            seenHere.active = dialog;
            seenHere.focusId = GetDlgCtrlID(GetFocus());
            seenHere.ownerEnabled = IsWindowEnabled(owner);
            seenHere.topmost = (GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            seenHere.ticksBefore = ownerTicks;
        } else if (step == 20) {
            seenHere.ticksAfter = ownerTicks;
            b.text("pw");
            b.key(VK_RETURN);
        } else if (step > 40) {
            b.requestQuit();
        }
        ++step;
    };
    int result = user::dialog::RunDialogTemplate(
        0, t, owner,
        [](HWND d, UINT message, WPARAM wParam, LPARAM) -> BOOL {
            if (message == WM_INITDIALOG) {
                ShowWindow(d, SW_SHOWNORMAL); // as the prompt does, before its focus
                return TRUE;
            }
            if (message == WM_COMMAND && wParam == IDOK) {
                char text[21] = {};
                GetDlgItemText(d, 107, text, sizeof text);
                EndDialog(d, text[0] == 'p' ? 1 : 0);
                return TRUE;
            }
            return FALSE;
        },
        0, MSGF_DIALOGBOX);
    backend.onIdle = nullptr;
    EXPECT_EQ(result, 1);
    EXPECT_NE(seenHere.active, owner);
    EXPECT_EQ(seenHere.focusId, 107);
    EXPECT_FALSE(seenHere.ownerEnabled);
    EXPECT_TRUE(seenHere.topmost);
    EXPECT_GT(seenHere.ticksAfter, seenHere.ticksBefore + 10);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_FALSE(IsWindow(dialog));
}

// A dialog procedure that handles a deactivating WM_NCACTIVATE keeps the activation when
// another window shows; one that leaves it to the dialog manager gives it up.
TEST(DialogManager, HandlingNcActivateKeepsTheActivation) {
    for (bool keep : {true, false}) {
        platform_testing::ResetPlatform({});
        static bool keeping;
        keeping = keep;
        HWND dialog = user::dialog::CreateDialogFromTemplate(
            0, Template({Item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 4, 40, 14)}),
            0,
            [](HWND, UINT message, WPARAM wParam, LPARAM) -> BOOL {
                return message == WM_NCACTIVATE && !wParam && keeping;
            },
            0);
        ASSERT_EQ(GetActiveWindow(), dialog);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Other";
        RegisterClass(&wc);
        HWND other = CreateWindowEx(0, "Other", "", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, 0, 0,
                                    0, nullptr);
        EXPECT_EQ(GetActiveWindow(), keep ? dialog : other) << keep;
    }
}

TEST(DialogBoxCall, MissingTemplateGivesMinusOne) {
    platform_testing::ResetPlatform({});
    EXPECT_EQ(DialogBox(0, MAKEINTRESOURCE(4242), 0, TestDialogProc), -1);
}

} // namespace
