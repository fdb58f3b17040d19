// The system menu of top-level windows (Move and Close), the pop-up that shows it, and
// moving a window by its caption or by the keyboard.
#pragma once

#include "win16.h"

namespace user::nonclient {

// Makes DefWindowProc open the menu for Alt+Space and a click on the system-menu box.
void InstallSystemMenu();

// Opens the window's system menu below its system-menu box and runs it until an item
// is chosen or the menu is cancelled; a chosen item is sent as WM_SYSCOMMAND. Its loop
// hands each message to the message-filter hook with MSGF_MENU.
void TrackSystemMenu(HWND hwnd, bool byKeyboard);

// Whether the window's system menu is open now.
bool MenuOpenFor(HWND hwnd);

// Whether the system-menu item of the command is enabled (true for a window whose menu
// was never asked for: it has the standard, enabled menu).
bool SystemCommandEnabled(HWND hwnd, UINT command);

// Drops the menu of a window that goes away.
void ForgetSystemMenu(HWND hwnd);

// Moves a window as the user does: with the mouse (`byMouse`, the press at the screen
// point in lParam) until the button is released, or with the arrow keys until Enter
// (Esc puts it back). Its loop hands each message to the filter hook with MSGF_MOVE.
void MoveInteractively(HWND hwnd, bool byMouse, LPARAM lParam);

} // namespace user::nonclient
