// Modules other than the program's own. None is loaded on this machine (there
// is no pen extension, for one), so no module has an entry to look up.
#include "win16.h"

extern "C" {

FARPROC GetProcAddress(HMODULE, LPCSTR) {
    return nullptr;
}

} // extern "C"
