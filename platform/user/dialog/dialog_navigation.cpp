// The keyboard interface of dialogs: Tab and Shift+Tab over the tab stops in template
// order, the arrow keys within a group, Enter for the default button, Esc for Cancel,
// and mnemonics (Alt+letter, or the plain letter where the focused control takes no
// characters): a label's mnemonic moves the focus to the control after it, a button's
// clicks the button.
#include "user/dialog/dialog_internal.h"

#include "kernel/ansi_case.h"
#include "user/controls/controls.h"
#include "user/window/window.h"

#include <algorithm>

namespace user::dialog {

// Gives a copy of the child list, so callers can send messages that create or destroy controls
// while they loop. A handle in the copy may therefore be dead, which Usable and DialogCode check
// for.
std::vector<HWND> DialogItems(HWND dialog) {
    user::Window* w = user::Find(dialog);
    if (!w) return {};
    return w->children;
}

LRESULT DialogCode(HWND control, const MSG* message) {
    if (!control || !IsWindow(control)) return 0;
    return SendMessage(control, WM_GETDLGCODE, 0, LPARAM(message));
}

namespace {

bool Usable(HWND control) {
    return IsWindow(control) && IsWindowVisible(control) && IsWindowEnabled(control);
}

DWORD StyleOf(HWND control) {
    return DWORD(GetWindowLong(control, GWL_STYLE));
}

// Check boxes and radio buttons report neither of these codes, so they never take the default
// border or answer Enter as the focused button.
bool IsPushButton(LRESULT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

int IndexOf(const std::vector<HWND>& items, HWND control) {
    auto found = std::find(items.begin(), items.end(), control);
    return found == items.end() ? -1 : int(found - items.begin());
}

// The control whose mnemonic is `c`, searching from the one after `from` and wrapping.
HWND MnemonicControl(HWND dialog, char c, HWND from) {
    std::vector<HWND> items = DialogItems(dialog);
    int count = int(items.size());
    // -1 when `from` is 0 or not a direct child, which makes the first step land on item 0.
    // Otherwise the last step reaches `from` itself: with 5 items and start 2, the order is 3, 4,
    // 0, 1, 2.
    int start = IndexOf(items, from);
    char wanted = kernel::ansi::ToUpper(c);
    for (int step = 1; step <= count; ++step) {
        HWND item = items[size_t((start + step + count) % count)];
        if (!Usable(item)) continue;
        LRESULT code = DialogCode(item);
        if (!(code & (DLGC_STATIC | DLGC_BUTTON)))
            continue; // an edit field's text is the user's, not a label
        // The style bit is read as SS_NOPREFIX only for a control that does not also call itself a
        // button.
        if ((code & DLGC_STATIC) && (StyleOf(item) & SS_NOPREFIX) && !(code & DLGC_BUTTON))
            continue;
        if (controls::MnemonicOf(controls::WindowText(item)) == wanted) return item;
    }
    return 0;
}

// True means the character is used up, not that the focus moved; callers then neither dispatch it
// nor beep.
bool Mnemonic(HWND dialog, char c, HWND from) {
    HWND control = MnemonicControl(dialog, c, from);
    if (!control) return false;
    LRESULT code = DialogCode(control);
    if (code & DLGC_STATIC) {
        // A label (or group box) hands the focus to the first usable control after it.
        std::vector<HWND> items = DialogItems(dialog);
        int index = IndexOf(items, control);
        for (int i = index + 1; i < int(items.size()); ++i) {
            HWND next = items[size_t(i)];
            if (Usable(next) && !(DialogCode(next) & DLGC_STATIC)) {
                SetDialogFocus(dialog, next, true);
                return true;
            }
        }
        // A label with no usable control after it still uses up the character.
        return true;
    }
    // A push button is clicked without taking the focus, so the user stays in the field being
    // edited; other buttons get the focus first.
    if (!IsPushButton(code)) SetDialogFocus(dialog, control, false);
    controls::ClickButton(control);
    return true;
}

bool WithinDialog(HWND dialog, HWND hwnd) {
    return hwnd == dialog || (hwnd && IsChild(dialog, hwnd));
}

} // namespace

void SetDialogFocus(HWND dialog, HWND control, bool selectText) {
    if (!control || !IsWindow(control)) return;
    LRESULT code = DialogCode(control);
    SetFocus(control);
    // Changing the focus runs window procedures, which may send it elsewhere. So GetFocus is asked
    // again before the text is selected and before the control is remembered as savedFocus.
    if (selectText && (code & DLGC_HASSETSEL) && GetFocus() == control)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    if (DialogState* state = FindDialog(dialog); state && GetFocus() == control)
        state->savedFocus = control;
    UpdateDefaultLook(dialog);
}

// Decides which push button should look like the default and corrects those that differ. If OK is
// the default id and the focus moves to Cancel, Cancel gets the thick border and OK loses it; when
// the focus goes on to an edit field, OK gets it back.
void UpdateDefaultLook(HWND dialog) {
    DialogState* state = FindDialog(dialog);
    if (!state) return;
    HWND focus = GetFocus();
    HWND want = 0;
    if (focus && IsChild(dialog, focus) && IsPushButton(DialogCode(focus)))
        want = focus;
    else if (state->defaultId)
        want = GetDlgItem(dialog, state->defaultId);
    // The default id may belong to a control that is no push button; then no button shows the
    // border.
    if (want && !IsPushButton(DialogCode(want))) want = 0;
    if (want == state->defaultLook && (!want || (DialogCode(want) & DLGC_DEFPUSHBUTTON))) {
        // Nothing moved; every other push button already has the plain look, unless a
        // program changed styles itself, which the full pass below catches.
        bool clean = true;
        for (HWND item : DialogItems(dialog))
            if (item != want && (DialogCode(item) & DLGC_DEFPUSHBUTTON)) clean = false;
        if (clean) return;
    }
    for (HWND item : DialogItems(dialog)) {
        LRESULT code = DialogCode(item);
        if (!IsPushButton(code)) continue;
        bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
        if (item == want && !isDefault)
            SendMessage(item, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        else if (item != want && isDefault)
            SendMessage(item, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    // The state is looked up again because the messages sent above may have destroyed the dialog.
    if ((state = FindDialog(dialog))) state->defaultLook = want;
}

// Sends the dialog the button's WM_COMMAND directly instead of clicking the button. An id without
// a control is still sent, with a 0 handle, so Enter gives IDOK even in a dialog that has no OK
// button.
void PressDefault(HWND dialog) {
    DialogState* state = FindDialog(dialog);
    HWND focus = GetFocus();
    int id;
    HWND button;
    if (focus && IsChild(dialog, focus) && IsPushButton(DialogCode(focus))) {
        button = focus;
        id = GetDlgCtrlID(focus);
    } else {
        id = state && state->defaultId ? state->defaultId : IDOK;
        button = GetDlgItem(dialog, id);
    }
    // A disabled default button blocks Enter altogether: a beep, and no command.
    if (button && !IsWindowEnabled(button)) {
        controls::Beep();
        return;
    }
    SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELPARAM(button, BN_CLICKED));
}

} // namespace user::dialog

using namespace user::dialog;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items = DialogItems(dialog);
    int count = int(items.size());
    if (count == 0) return 0;
    int start = IndexOf(items, control);
    // Without a known start, going forward begins at item 0 and going back begins at the last:
    // with 4 items, (0 - 1 + 8) % 4 = 3.
    if (start < 0) start = previous ? 0 : -1;
    for (int step = 1; step <= count; ++step) {
        int index = previous ? (start - step + 2 * count) % count : (start + step) % count;
        HWND item = items[size_t(index)];
        if (Usable(item) && (StyleOf(item) & WS_TABSTOP)) return item;
    }
    // Reached when no item is a usable tab stop; the caller gets its own argument back, which may
    // be 0.
    return control;
}

// A group runs from the nearest WS_GROUP control at or before this one up to the next control with
// WS_GROUP. Movement wraps inside it: in a group of items 3 to 6, forward from 6 gives (3 + 1) % 4
// = 0, which is item 3. WS_TABSTOP plays no part.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> items = DialogItems(dialog);
    int index = IndexOf(items, control);
    if (index < 0) return 0;
    int first = index;
    while (first > 0 && !(StyleOf(items[size_t(first)]) & WS_GROUP))
        --first;
    int end = index + 1;
    while (end < int(items.size()) && !(StyleOf(items[size_t(end)]) & WS_GROUP))
        ++end;
    int size = end - first;
    for (int step = 1; step < size; ++step) {
        int offset =
            previous ? (index - first - step + size) % size : (index - first + step) % size;
        HWND item = items[size_t(first + offset)];
        if (Usable(item) && !(DialogCode(item) & DLGC_STATIC)) return item;
    }
    return control;
}

// TRUE means the message has been dealt with, including any dispatching, so the caller must not
// dispatch it again. FALSE is given only for a message that does not belong to this dialog or its
// controls.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog) || !WithinDialog(dialog, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN: {
        // The message goes along with the question, so a control can answer differently for each
        // key. A key it claims leaves the switch and is dispatched to it below.
        LRESULT code = DialogCode(msg->hwnd, msg);
        if (code & DLGC_WANTALLKEYS) break;
        switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) break;
            HWND from = msg->hwnd == dialog ? 0 : msg->hwnd;
            HWND next = GetNextDlgTabItem(dialog, from, user::controls::KeyIsDown(VK_SHIFT));
            if (next) SetDialogFocus(dialog, next, true);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            if (msg->hwnd == dialog) return TRUE;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, msg->hwnd, back);
            if (next && next != msg->hwnd) {
                SetDialogFocus(dialog, next, true);
                // Arrow keys select as they move among radio buttons; other controls only receive
                // the focus.
                if (DialogCode(next) & DLGC_RADIOBUTTON) user::controls::ClickButton(next);
            }
            return TRUE;
        }
        case VK_RETURN:
            PressDefault(dialog);
            return TRUE;
        case VK_ESCAPE: {
            // Esc is the Cancel button, which a dialog may lack but which, disabled,
            // takes no Esc either.
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel))
                user::controls::Beep();
            else
                SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
            return TRUE;
        }
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = DialogCode(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) break;
        unsigned char c = (unsigned char)msg->wParam;
        if (c < 0x20) return TRUE; // Tab, Enter and Esc were keys already
        // A space is left for the focused control. A character that matches no mnemonic is
        // dispatched as usual, unlike in WM_SYSCHAR, where it beeps and goes no further.
        if (c != ' ' && Mnemonic(dialog, char(c), msg->hwnd == dialog ? 0 : msg->hwnd)) return TRUE;
        break;
    }
    case WM_SYSCHAR: {
        unsigned char c = (unsigned char)msg->wParam;
        if (c == ' ') break; // the system menu
        if (!Mnemonic(dialog, char(c), msg->hwnd == dialog ? 0 : msg->hwnd)) user::controls::Beep();
        return TRUE;
    }
    default:
        break;
    }
    // Translating a key here posts its WM_CHAR or WM_SYSCHAR, which comes back through this
    // function as a message of its own; that is how mnemonics get their characters.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
