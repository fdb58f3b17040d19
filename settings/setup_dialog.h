// The setup dialog (dialog 2003), run by WinMain in setup mode.
#pragma once

#include "win16.h"

// Runs the setup dialog modally; ownerIsActive non-zero makes the active window its owner.
// Gives 0 when the dialog procedure's instance cannot be made, else 1.
int RunSetupDialog(HINSTANCE instance, int ownerIsActive);

// The step before the dialog is shown: nothing to prepare, so it always gives TRUE.
BOOL PrepareSetupDialog(HINSTANCE instance);

// The dialog procedure of the setup dialog.
BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The selected position in each of the three colour lists, read at OK; -1 when a list has
// no selection.
extern int16_t ColourIndex[3];
