// The C++ files that put the compiled module into the program: the image as
// bytes and the export table, each with a static initialiser that registers it
// with the kernel before main runs. The export table may go into a file of its
// own, for programs that carry the module's resources but not its procedures.
#pragma once

#include "module_definition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// `exportsHeader` is included by the file with the export table and declares every
// exported procedure. With `withExports` false the table is left out.
std::string GeneratedSource(const std::vector<uint8_t>& image, const ModuleDefinition& definition,
                            const std::string& exportsHeader, const std::string& sourceNames,
                            bool withExports = true);

// The export table alone.
std::string GeneratedExportsSource(const ModuleDefinition& definition,
                                   const std::string& exportsHeader,
                                   const std::string& sourceNames);

} // namespace rc
