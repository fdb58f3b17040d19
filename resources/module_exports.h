// The procedures that the module definition exports, declared as the saver's
// code defines them, for the export table that the resource compiler generates.
//
// The declarations are weak: a procedure that is not part of the program yet
// leaves a null entry (GetProcAddress then finds nothing) instead of breaking
// the link. The parameter lists must match the definitions exactly, since they
// are part of each procedure's linker name.
#pragma once

#include "win16.h"

__attribute__((weak)) LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam,
                                              LPARAM lParam);
__attribute__((weak)) BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam,
                                                      LPARAM lParam);
__attribute__((weak)) BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
__attribute__((weak)) BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
__attribute__((weak)) BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam);
__attribute__((weak)) LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);
