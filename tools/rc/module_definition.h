// Reading a module definition (.def): the module's name, its description and
// the procedures it exports.
//
//   NAME ZANDRIN
//   DESCRIPTION 'SCRNSAVE :Zandorine'
//   EXPORTS
//       SCREENSAVERPROC            @1
//       ...
//
// ";" starts a comment. EXETYPE, STUB, CODE, DATA, HEAPSIZE and STACKSIZE lines
// are accepted and have no effect here. An export without @n takes the next
// ordinal after the one before it.
#pragma once

#include "diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rc {

struct ExportedName {
    std::string name;
    uint16_t ordinal = 0;
};

struct ModuleDefinition {
    std::string name;
    std::string description;
    std::vector<ExportedName> exports;
};

// Throws CompileError on the first fault.
ModuleDefinition ReadModuleDefinition(const std::filesystem::path& path);
ModuleDefinition ParseModuleDefinition(const std::string& text, const std::string& fileName);

} // namespace rc
