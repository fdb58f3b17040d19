// The dialog window class and the dialog manager's default handling (DefDlgProc).
//
// The class procedure hands every message to the dialog procedure first. A procedure
// that answers non-zero has handled the message, and the window's own answer is then 0,
// as the platform's dialog manager gives it (so a procedure that handles a deactivating
// WM_NCACTIVATE keeps the activation); WM_INITDIALOG answers what the procedure
// answered. What the procedure leaves goes to DialogDefault.
#include "user/dialog/dialog_internal.h"

#include "user/controls/combo_state.h"
#include "user/controls/control_state.h"
#include "user/controls/controls.h"
#include "user/look/look.h"
#include "user/nonclient/system_menu.h"

namespace user::dialog {

const char kDialogClass[] = "#32770";

namespace {

using States = controls::StateTable<DialogState>;

// The procedure of the dialog being created, taken over at WM_NCCREATE.
DLGPROC pendingProc = nullptr;

bool AnswersWithProcResult(UINT message) {
    return message == WM_INITDIALOG || message == WM_CTLCOLOR;
}

HWND FocusWithin(HWND dialog) {
    HWND focus = GetFocus();
    return focus && focus != dialog && IsChild(dialog, focus) ? focus : 0;
}

bool CanTakeFocus(HWND dialog, HWND control) {
    return control && IsWindow(control) && IsChild(dialog, control) && IsWindowVisible(control) &&
           IsWindowEnabled(control);
}

void RestoreFocus(HWND dialog) {
    DialogState* state = FindDialog(dialog);
    if (!state || FocusWithin(dialog)) return;
    HWND target = CanTakeFocus(dialog, state->savedFocus) ? state->savedFocus
                                                          : GetNextDlgTabItem(dialog, 0, FALSE);
    if (target) SetDialogFocus(dialog, target, false);
}

} // namespace

void SetPendingDialogProc(DLGPROC proc) {
    pendingProc = proc;
}

DialogState* FindDialog(HWND dialog) {
    return States::Find(dialog);
}

LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        States::Create(hwnd).proc = pendingProc;
        pendingProc = nullptr;
    }
    DialogState* state = FindDialog(hwnd);
    if (state && state->proc) {
        DLGPROC proc = state->proc;
        ++state->procDepth;
        BOOL handled = proc(hwnd, message, wParam, lParam);
        if ((state = FindDialog(hwnd))) --state->procDepth;
        if (message == WM_INITDIALOG) return handled;
        if (handled) return AnswersWithProcResult(message) ? handled : 0;
    }
    if (message == WM_INITDIALOG) return TRUE;
    LRESULT result = DialogDefault(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) States::Erase(hwnd);
    return result;
}

void RegisterDialogClass() {
    controls::RegisterControlClasses();
    nonclient::InstallSystemMenu();
    controls::RegisterPlatformClass(kDialogClass, DialogWindowProc, CS_SAVEBITS | CS_DBLCLKS);
}

LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogState* state = FindDialog(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(HDC(wParam), &client, look::Brush(look::kWindow));
        return 1;
    }
    case WM_NCACTIVATE:
        // A dropped list or an open menu is part of the dialog: it keeps the activation.
        if (!wParam && (controls::HasDroppedList(dialog) || nonclient::MenuOpenFor(dialog)))
            return 0;
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
        if (!state) return 0;
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = FocusWithin(dialog)) state->savedFocus = focus;
        } else {
            RestoreFocus(dialog);
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(dialog);
        return 0;
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            controls::Beep();
            return 0;
        }
        SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
        return 0;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            if (!nonclient::SystemCommandEnabled(dialog, SC_CLOSE)) return 0;
            SendMessage(dialog, WM_CLOSE, 0, 0);
            return 0;
        case SC_MOVE:
            nonclient::MoveInteractively(dialog, (wParam & 0x000F) == HTCAPTION, lParam);
            return 0;
        default:
            return DefWindowProc(dialog, message, wParam, lParam);
        }
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTSYSMENU) {
            SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    case DM_GETDEFID:
        return state && state->defaultId ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state) {
            state->defaultId = int(wParam);
            UpdateDefaultLook(dialog);
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        HWND target;
        if (LOWORD(lParam))
            target = HWND(wParam);
        else
            target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsChild(dialog, target)) SetDialogFocus(dialog, target, true);
        return 0;
    }
    case WM_GETFONT:
        return state ? state->font : 0;
    case WM_NCDESTROY:
        nonclient::ForgetSystemMenu(dialog);
        return DefWindowProc(dialog, message, wParam, lParam);
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

} // namespace user::dialog

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    using namespace user::dialog;
    // Called from within the dialog procedure, it is the default handling; called from
    // outside, it is the whole dialog window procedure.
    DialogState* state = FindDialog(dialog);
    if (state && state->procDepth > 0) return DialogDefault(dialog, message, wParam, lParam);
    return DialogWindowProc(dialog, message, wParam, lParam);
}
