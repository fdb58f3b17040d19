// Window procedures as 32-bit values.
//
// GetWindowLong(GWL_WNDPROC) has 32 bits for a procedure, and procedures on this
// machine are wider; the window manager hands out a token for each procedure instead.
// SetWindowLong(GWL_WNDPROC) and CallWindowProc accept these tokens, so the usual
// subclassing code works unchanged. Platform code can use the functions below directly.
#pragma once

#include "win16.h"

namespace user {

WNDPROC GetWindowProc(HWND hwnd);
// Installs `proc` and returns the procedure it replaces (null for no window).
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);

LONG ProcToken(WNDPROC proc);
WNDPROC ProcFromToken(LONG token); // null for a value that is no token

} // namespace user
