// MessageBox: a modal dialog built by the platform itself (no resource of the program)
// with the text, the caption, one of the platform's icons and an OK button (and Cancel
// for MB_OKCANCEL). Its loop hands each message to the filter hook with MSGF_MESSAGEBOX.
#include "user/dialog/dialog_internal.h"

#include "user/controls/controls.h"
#include "user/look/look.h"
#include "user/look/text_draw.h"
#include "user/nonclient/nonclient.h"
#include "user/window/placement.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace user::dialog {

namespace {

struct Request {
    std::string text;
    UINT type = MB_OK;
};

// The type of each open box (boxes can nest: a box's owner may be another box).
std::unordered_map<HWND, UINT>& Types() {
    static std::unordered_map<HWND, UINT> types;
    return types;
}

// The controls of a box: its text, its icon, and OK (IDOK) and Cancel (IDCANCEL).
constexpr int kTextId = -1;
constexpr int kIconId = -2;

constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kButtonGap = 16;

LPCSTR IconFor(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

bool HasCancel(UINT type) {
    return (type & 0x0F) == MB_OKCANCEL;
}

HFONT BoxFont() {
    return look::DialogFont("System", 10);
}

// Lays the box out around its text and makes its controls.
void Build(HWND dialog, const Request& request) {
    HINSTANCE instance = HINSTANCE(GetWindowWord(dialog, GWW_HINSTANCE));
    HFONT font = BoxFont();
    HICON icon = IconFor(request.type) ? LoadIcon(0, IconFor(request.type)) : 0;

    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    int screenW = GetSystemMetrics(SM_CXSCREEN);
    int maxWidth = std::clamp(screenW * 5 / 8, 160, 480);
    RECT measure = controls::MakeRect(0, 0, maxWidth, 0);
    DrawText(dc, request.text.c_str(), int(request.text.size()), &measure,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    int textW = std::max(0, int(measure.right - measure.left));
    int textH = std::max(controls::TextHeight(dc), int(measure.bottom - measure.top));
    int fontH = controls::TextHeight(dc);
    SelectObject(dc, old);
    ReleaseDC(0, dc);

    int buttons = HasCancel(request.type) ? 2 : 1;
    int buttonW = 72, buttonH = fontH + 10;
    int buttonsW = buttons * buttonW + (buttons - 1) * kButtonGap;
    int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    int contentW = textLeft - kMargin + textW;
    int clientW = std::max(contentW, buttonsW) + 2 * kMargin;
    int contentH = std::max(textH, icon ? kIconSize : 0);
    int textTop = kMargin + (contentH - textH) / 2;
    int buttonsTop = kMargin + contentH + kMargin;
    int clientH = buttonsTop + buttonH + kMargin * 3 / 4;

    DWORD style = DWORD(GetWindowLong(dialog, GWL_STYLE));
    DWORD exStyle = DWORD(GetWindowLong(dialog, GWL_EXSTYLE));
    nonclient::Insets frame = nonclient::FrameInsets(style, exStyle);
    int width = clientW + frame.left + frame.right, height = clientH + frame.top + frame.bottom;
    // In the middle of the monitor that holds the pointer, where the user looks.
    POINT at = CentredOnPointerMonitor(width, height);
    MoveWindow(dialog, at.x, at.y, width, height, FALSE);

    auto make = [&](const char* cls, const char* text, DWORD ctlStyle, int id, int x, int y, int w,
                    int h) {
        HWND control =
            CreateWindowEx(WS_EX_NOPARENTNOTIFY, cls, text, WS_CHILD | WS_VISIBLE | ctlStyle, x, y,
                           w, h, dialog, HMENU(WORD(id)), instance, nullptr);
        if (control) SendMessage(control, WM_SETFONT, WPARAM(font), FALSE);
        return control;
    };
    if (icon) {
        HWND iconControl = make("static", "", SS_ICON, kIconId, kMargin,
                                kMargin + (contentH - kIconSize) / 2, kIconSize, kIconSize);
        SendMessage(iconControl, STM_SETICON, WPARAM(icon), 0);
    }
    make("static", request.text.c_str(), SS_LEFT | SS_NOPREFIX | WS_GROUP, kTextId, textLeft,
         textTop, textW + 2, textH);
    int x = (clientW - buttonsW) / 2;
    make("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, x, buttonsTop, buttonW,
         buttonH);
    if (buttons == 2)
        make("button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, x + buttonW + kButtonGap,
             buttonsTop, buttonW, buttonH);
    SendMessage(dialog, DM_SETDEFID, IDOK, 0);
}

BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const Request* request = reinterpret_cast<const Request*>(lParam);
        Types()[dialog] = request->type;
        Build(dialog, *request);
        return TRUE;
    }
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            UINT type = Types()[dialog];
            // Without a Cancel button, Esc and Close answer as OK does.
            EndDialog(dialog, wParam == IDCANCEL && HasCancel(type) ? IDCANCEL : IDOK);
            return TRUE;
        }
        return FALSE;
    case WM_NCDESTROY:
        Types().erase(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

} // namespace user::dialog

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace user::dialog;
    RegisterDialogClass();
    Request request;
    request.text = text ? text : "";
    request.type = type;
    kernel::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption ? caption : "Error";
    t.fontName = "System";
    t.pointSize = 10;
    user::controls::Beep();
    int answer = RunDialogTemplate(0, t, owner, MessageBoxProc, LPARAM(&request), MSGF_MESSAGEBOX);
    return answer < 0 ? 0 : answer;
}
