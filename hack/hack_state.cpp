// The hack's program-wide state: what the animation and the settings expect of a host,
// zero when the program starts.
#include "host/host.h"

HINSTANCE SaverInstance;
char SaverSectionName[40];
HWND SaverWindow;
