// The hack's own host: the saver's animation drawn into the window that a screen-saver
// host (XScreenSaver, xsecurelock) gives the program, or into a try-out window.
#pragma once

#include "win16.h"

// Registers the saver window's class and creates the window over the whole screen (the
// host's window); 0 when the class or the window cannot be made.
BOOL CreateHackWindow(void);
