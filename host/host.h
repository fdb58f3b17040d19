// The saver's program-wide state that every part of the program reads: the instance, the
// settings section, the saver window and the help message. The host sets them.
#pragma once

#include "win16.h"

extern HINSTANCE SaverInstance; // the instance handle given to WinMain
extern char
    SaverSectionName[40]; // string IDS_SECTION_NAME: the settings section, HelpMessage's name
extern HWND SaverWindow;  // the saver window, 0 when there is none
extern UINT HelpMessage;  // the private message posted on F1, 0 when unregistered
