// The dialog manager's own state and the calls between its files.
#pragma once

#include "kernel/resources/module_resources.h"
#include "user/dialog/dialog_units.h"
#include "win16.h"

#include <vector>

namespace user::dialog {

// The class of every dialog window, whose procedure runs the dialog procedure first
// and the dialog manager's default handling (DefDlgProc) for what it leaves.
extern const char kDialogClass[];
void RegisterDialogClass();

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = 0;
    BaseUnits units;
    int defaultId = 0;    // DM_SETDEFID, or the template's first default push button
    HWND savedFocus = 0;  // the control that had the focus when the dialog lost it
    HWND defaultLook = 0; // the push button that shows the thick default border
    bool ended = false;   // EndDialog was called
    int result = 0;
    int procDepth = 0; // > 0 while the dialog procedure runs
};

DialogState* FindDialog(HWND dialog);

// The class procedure, and the dialog procedure that the next dialog window made takes.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void SetPendingDialogProc(DLGPROC proc);

// Creates a modal dialog from a template, sends WM_SETFONT to its controls and
// WM_INITDIALOG, shows it (with or without WS_VISIBLE in the template), gives it the
// activation and puts the focus as WM_INITDIALOG's answer asks. 0 when it could not be
// made.
HWND CreateDialogFromTemplate(HINSTANCE instance, const kernel::DialogTemplate& dialogTemplate,
                              HWND owner, DLGPROC proc, LPARAM initParam);

// Runs the modal loop of a dialog made by CreateDialogFromTemplate until EndDialog (or
// WM_QUIT), then destroys it and gives the EndDialog value. The owner is disabled while
// it runs; with `enableOwnerAfter` (the caller disabled it before making the dialog) it is
// enabled again before the dialog goes, and it gets the activation back.
int RunModalDialog(HWND dialog, HWND owner, int filterCode, bool enableOwnerAfter);

// The whole of a modal dialog from a template (DialogBox without the resource): the owner
// disabled, the dialog made, its loop run with `filterCode`, the owner enabled and
// active again. -1 when the dialog could not be made.
int RunDialogTemplate(HINSTANCE instance, const kernel::DialogTemplate& dialogTemplate, HWND owner,
                      DLGPROC proc, LPARAM initParam, int filterCode);

// The dialog's controls in template order.
std::vector<HWND> DialogItems(HWND dialog);

// The control's dialog code (WM_GETDLGCODE), 0 for no window.
LRESULT DialogCode(HWND control, const MSG* message = nullptr);

// Moves the focus to a control; `selectText` selects all the text of an edit field, as
// the Tab key does.
void SetDialogFocus(HWND dialog, HWND control, bool selectText);

// Gives the thick default border to the focused push button, else to the default
// button, and takes it from every other push button.
void UpdateDefaultLook(HWND dialog);

// Presses the default button (Enter): the focused push button, else the default id.
void PressDefault(HWND dialog);

// The handling of the dialog manager for what a dialog procedure leaves.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace user::dialog
