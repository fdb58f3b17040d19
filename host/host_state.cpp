// The host's program-wide state, zero when the program starts.
#include "host/host.h"
#include "host/host_procedures.h"

HINSTANCE SaverInstance;
char SaverSectionName[40];
HWND SaverWindow;
UINT HelpMessage;
FARPROC HelpHookProc;
HHOOK PrevHelpHook;
POINT MouseOrigin;
BOOL MouseOriginSet;
BOOL WakeCheckActive;
