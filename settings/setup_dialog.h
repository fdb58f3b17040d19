// The setup dialog (dialog 2003), run by WinMain in setup mode.
#pragma once

#include "win16.h"

// Runs the setup dialog modally; ownerIsActive non-zero makes the active window its owner.
// Gives 0 when the dialog procedure's instance cannot be made, else 1.
int RunSetupDialog(HINSTANCE instance, int ownerIsActive);
