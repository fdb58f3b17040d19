// The operations on a dialog's controls by their ids.
#include "user/dialog/dialog_internal.h"

#include "user/dialog/dlg_int.h"

#include <string>

using namespace user::dialog;

// Ids are compared as 16-bit words, so -1 finds a control whose stored id is 0xFFFF. When several
// controls share an id, the first in template order wins.
HWND GetDlgItem(HWND dialog, int id) {
    for (HWND item : DialogItems(dialog))
        if (GetWindowWord(item, GWW_ID) == WORD(id)) return item;
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    if (!IsWindow(hwnd) || !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return 0;
    // The cast through int16_t restores the sign: a stored 0xFFFF comes back as -1, not 65535.
    return int(int16_t(GetWindowWord(hwnd, GWW_ID)));
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    if (HWND item = GetDlgItem(dialog, id)) SetWindowText(item, text ? text : "");
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing control still leaves a terminated, empty string, so the caller never reads an
        // unset buffer.
        if (buffer && bufferSize > 0) buffer[0] = 0;
        return 0;
    }
    return GetWindowText(item, buffer, bufferSize);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    // Only the low 16 bits count when signed: 0xFFFF is written as "-1", but as "65535" when
    // unsigned.
    if (isSigned)
        wsprintf(text, "%d", int(int16_t(value)));
    else
        wsprintf(text, "%u", unsigned(value));
    SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Cleared before anything can fail, so each early return already reports failure. The flag is
    // what tells a real 0 from text that is no number.
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    int length = GetWindowTextLength(item);
    // One extra character leaves room for the terminator; the string is then cut to what was
    // really copied.
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    int got = GetWindowText(item, text.data(), int(text.size()));
    text.resize(size_t(got > 0 ? got : 0));
    std::optional<int> value = ParseDlgInt(text, isSigned != FALSE);
    if (!value) return 0;
    if (translated) *translated = TRUE;
    return UINT(*value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, WPARAM(check), 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void MapDialogRect(HWND dialog, RECT* rect) {
    if (!rect) return;
    // A window that has no dialog state is converted with the default base units.
    BaseUnits units;
    if (DialogState* state = FindDialog(dialog)) units = state->units;
    rect->left = int16_t(UnitsToPixelsX(rect->left, units));
    rect->right = int16_t(UnitsToPixelsX(rect->right, units));
    rect->top = int16_t(UnitsToPixelsY(rect->top, units));
    rect->bottom = int16_t(UnitsToPixelsY(rect->bottom, units));
}
