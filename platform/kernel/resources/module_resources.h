// The module's compiled resources, as the platform's other parts see them.
//
// The resource compiler (tools/rc) turns resources/zandrin.rc and the module
// definition into a generated source file whose static initialisers call
// RegisterModuleImage with the compiled image and RegisterModuleExports with
// the exported procedures; LoadString, LoadIcon, FindResource, DialogBox and
// GetProcAddress read from them through the functions below.
//
// Resources are found by the module's instance handle (kernel::ModuleInstance);
// type and name are numbers (MAKEINTRESOURCE, or a text "#123") or texts
// matched without regard to ANSI letter case.
#pragma once

#include "win16.h"
#include "kernel/resources/resource_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kernel {

// Called by the generated resource file, before main. A later call replaces the
// image (tests register images of their own). False, and nothing registered,
// when the bytes are not a well-formed image.
bool RegisterModuleImage(const uint8_t* image, size_t size);
// Forgets the image and the exports, as in a program built without resources.
void UnregisterModule();

// One procedure that the module definition exports. The ordinal is its position
// in the EXPORTS list (from 1) unless the definition gave one with @n.
struct ModuleExport {
    const char* name;
    uint16_t ordinal;
    FARPROC proc; // null while the procedure is not part of the program
};
// Called by the generated resource file; the table must outlive the program.
void RegisterModuleExports(const ModuleExport* exports, size_t count);

// What GetProcAddress gives: for the module's own instance the exported
// procedure by name (letter case ignored) or by ordinal (MAKEINTRESOURCE);
// null for any other module (0 included: no pen extension is ever installed)
// and for names that the module does not export.
FARPROC FindModuleExport(HMODULE module, LPCSTR name);

// A dialog template by name or by number (MAKEINTRESOURCE); nothing when missing.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name);

// An icon resource (as compiled from its .ico file), or nothing.
std::optional<IconImage> LoadIconImage(HINSTANCE instance, LPCSTR name);

// The first icon resource of the module: the program's own picture.
std::optional<IconImage> LoadFirstIconImage(HINSTANCE instance);

// Module identity from the module definition; empty when no image is registered.
std::string ModuleName();        // "ZANDRIN"
std::string ModuleDescription(); // "SCRNSAVE :Zandorine"

// What the program holds from LoadResource, for tests that look for leaks.
struct ResourceMemoryStats {
    size_t loadedResources = 0; // handles from LoadResource not yet freed
    size_t lockedResources = 0; // of those, the ones locked at least once more than unlocked
    size_t bytes = 0;           // bytes of the loaded resources
};
ResourceMemoryStats ResourceMemoryUsage();

// For the sound system: when `pointer` lies inside a loaded resource, the number
// of bytes from it to the end of that resource; nothing otherwise.
std::optional<size_t> ResourceBytesFrom(const void* pointer);

} // namespace kernel
