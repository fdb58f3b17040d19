// Entries of modules by name or ordinal. The program's own module exports the
// procedures its module definition names; no other module is loaded on this
// machine (there is no pen extension, for one), so every other lookup finds
// nothing.
#include "win16.h"

#include "kernel/resources/module_resources.h"

extern "C" {

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    return kernel::FindModuleExport(module, name);
}

} // extern "C"
