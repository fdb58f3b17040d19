// The C++ file that puts the compiled module into the program: the image as
// bytes, the export table, and a static initialiser that registers both with
// the kernel before main runs.
#pragma once

#include "module_definition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// `exportsHeader` is included by the generated file and declares every exported
// procedure (weak, so that a procedure not yet written leaves a null entry).
std::string GeneratedSource(const std::vector<uint8_t>& image, const ModuleDefinition& definition,
                            const std::string& exportsHeader, const std::string& sourceNames);

} // namespace rc
