// The system menu is drawn and run by the non-client module; DefWindowProc reaches it
// through this handler when the user opens the menu (Alt+Space, a click on the
// system-menu box).
#pragma once

#include "win16.h"

namespace user {

// `hwnd` is the top-level window; `byKeyboard` tells Alt+Space from a click.
using SystemMenuHandler = void (*)(HWND hwnd, bool byKeyboard);
void SetSystemMenuHandler(SystemMenuHandler handler);
SystemMenuHandler GetSystemMenuHandler();

} // namespace user
