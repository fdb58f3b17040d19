// Making a dialog window and its controls from a template, and running it modally.
#include "user/dialog/dialog_internal.h"

#include "user/controls/combo_state.h"
#include "user/controls/controls.h"
#include "user/look/look.h"
#include "user/internal.h"
#include "user/message/message_filter.h"
#include "user/nonclient/nonclient.h"
#include "user/window/placement.h"

#include <algorithm>

namespace user::dialog {

namespace {

// The font the template names, bold as the platform's dialogs show their text, and the
// base units it gives: its average character width and its height.
HFONT TemplateFont(const kernel::DialogTemplate& t, BaseUnits& units) {
    HFONT font = t.fontName.empty() ? HFONT(GetStockObject(SYSTEM_FONT))
                                    : look::DialogFont(t.fontName.c_str(), t.pointSize);
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    if (GetTextMetrics(dc, &metrics) && metrics.tmAveCharWidth > 0 && metrics.tmHeight > 0) {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        int total = LOWORD(GetTextExtent(dc, letters, 52));
        units.letters52 = total > 0 ? total : metrics.tmAveCharWidth * 52;
        units.y = metrics.tmHeight;
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return font;
}

DWORD ChildStyle(DWORD style) {
    return (style | WS_CHILD) & ~DWORD(WS_POPUP);
}

} // namespace

HWND CreateDialogFromTemplate(HINSTANCE instance, const kernel::DialogTemplate& t, HWND owner,
                              DLGPROC proc, LPARAM initParam) {
    RegisterDialogClass();
    BaseUnits units;
    HFONT font = TemplateFont(t, units);

    DWORD style = DWORD(t.style) & ~DWORD(WS_VISIBLE | WS_CHILD);
    if (!(style & WS_POPUP)) style |= WS_POPUP;
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    // A window owned by a topmost window stays in front of it.
    if (owner && IsWindow(owner) && (GetWindowLong(owner, GWL_EXSTYLE) & WS_EX_TOPMOST))
        exStyle |= WS_EX_TOPMOST;

    // The template places the client area, in the owner's client coordinates (on the
    // screen with DS_ABSALIGN or without an owner); the frame goes around it.
    nonclient::Insets frame = nonclient::FrameInsets(style, exStyle);
    int clientW = UnitsToPixelsX(t.width, units), clientH = UnitsToPixelsY(t.height, units);
    int width = clientW + frame.left + frame.right, height = clientH + frame.top + frame.bottom;
    POINT origin{0, 0};
    if (owner && IsWindow(owner) && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
    int x = origin.x + UnitsToPixelsX(t.x, units) - frame.left;
    int y = origin.y + UnitsToPixelsY(t.y, units) - frame.top;
    int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    x = std::max(0, std::min(x, screenW - width));
    y = std::max(0, std::min(y, screenH - height));
    if (!(owner && IsWindow(owner)) && !(t.style & DS_ABSALIGN)) {
        // With nothing to stand beside, the dialog opens where the user looks: in the
        // middle of the monitor that holds the pointer.
        POINT at = CentredOnPointerMonitor(width, height);
        x = at.x;
        y = at.y;
    }

    SetPendingDialogProc(proc);
    HWND dialog = CreateWindowEx(exStyle, kDialogClass, t.caption.c_str(), style, x, y, width,
                                 height, owner, 0, instance, nullptr);
    SetPendingDialogProc(nullptr);
    if (!dialog) return 0;
    DialogState* state = FindDialog(dialog);
    if (!state) {
        DestroyWindow(dialog);
        return 0;
    }
    state->font = font;
    state->units = units;

    for (const kernel::DialogItemTemplate& item : t.items) {
        HWND control = CreateWindowEx(
            item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
            ChildStyle(item.style), UnitsToPixelsX(item.x, units), UnitsToPixelsY(item.y, units),
            UnitsToPixelsX(item.width, units), UnitsToPixelsY(item.height, units), dialog,
            HMENU(WORD(item.id)), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return 0;
        }
        SendMessage(control, WM_SETFONT, WPARAM(font), FALSE);
        if ((state = FindDialog(dialog)) && !state->defaultId &&
            (DialogCode(control) & DLGC_DEFPUSHBUTTON))
            state->defaultId = item.id;
    }

    HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, WPARAM(first), initParam);
    if (!IsWindow(dialog)) return 0;

    // A modal dialog takes the activation even from an owner that would keep it.
    // A modal dialog shows whether or not its template has WS_VISIBLE.
    if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    if (IsWindowVisible(dialog) && GetActiveWindow() != dialog)
        user::Activate(dialog, WA_ACTIVE, true);
    if (!IsWindow(dialog)) return 0;
    if (setFocus) {
        if (HWND target = GetNextDlgTabItem(dialog, 0, FALSE)) SetDialogFocus(dialog, target, true);
    } else if (DialogState* s = FindDialog(dialog)) {
        // The procedure placed the focus itself; keep it there when the activation
        // comes and goes.
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus))
            s->savedFocus = focus;
        else if (s->savedFocus && IsWindow(s->savedFocus))
            SetFocus(s->savedFocus);
    }
    UpdateDefaultLook(dialog);
    return dialog;
}

int RunModalDialog(HWND dialog, HWND owner, int filterCode, bool enableOwnerAfter) {
    ModalLoop loop;
    loop.window = dialog;
    loop.owner = owner;
    loop.filterCode = filterCode;
    loop.ended = [dialog] {
        DialogState* state = FindDialog(dialog);
        return !state || state->ended;
    };
    loop.preDispatch = [dialog](MSG& msg) {
        if (controls::CloseDroppedListsFor(msg)) return true;
        bool taken = IsDialogMessage(dialog, &msg) != FALSE;
        if (IsWindow(dialog)) UpdateDefaultLook(dialog);
        return taken;
    };
    RunModalLoop(loop);
    DialogState* state = FindDialog(dialog);
    int result = state && state->ended ? state->result : 0;
    // The owner is enabled before the dialog goes, so that the activation returns to it.
    if (enableOwnerAfter && owner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (owner && IsWindow(owner) && IsWindowEnabled(owner) && IsWindowVisible(owner) &&
        GetActiveWindow() != owner)
        SetActiveWindow(owner);
    return result;
}

} // namespace user::dialog

namespace user::dialog {

int RunDialogTemplate(HINSTANCE instance, const kernel::DialogTemplate& t, HWND owner, DLGPROC proc,
                      LPARAM initParam, int filterCode) {
    if (owner && !IsWindow(owner)) owner = 0;
    // The owner is disabled from before the dialog shows until after it has gone.
    bool disabled = owner && IsWindowEnabled(owner);
    if (disabled) EnableWindow(owner, FALSE);
    HWND dialog = CreateDialogFromTemplate(instance, t, owner, proc, initParam);
    if (!dialog) {
        if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
        return -1;
    }
    return RunModalDialog(dialog, owner, filterCode, disabled);
}

} // namespace user::dialog

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
    std::optional<kernel::DialogTemplate> t = kernel::LoadDialogTemplate(instance, templateName);
    if (!t) return -1;
    return user::dialog::RunDialogTemplate(instance, *t, owner, dialogProc, 0, MSGF_DIALOGBOX);
}

BOOL EndDialog(HWND dialog, int result) {
    using namespace user::dialog;
    DialogState* state = FindDialog(dialog);
    if (!state) return FALSE;
    state->ended = true;
    state->result = result;
    // Wakes the dialog's loop, which ends after the message being handled.
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}
