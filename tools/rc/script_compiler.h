// Compiling a resource script (.rc) into the module's resources.
//
// Understood statements:
//   STRINGTABLE BEGIN id, "text" ... END
//   name DIALOG x, y, width, height   with STYLE, EXSTYLE, CAPTION and FONT,
//        then BEGIN controls END: CONTROL, LTEXT, CTEXT, RTEXT, PUSHBUTTON,
//        DEFPUSHBUTTON, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON, AUTORADIOBUTTON,
//        GROUPBOX, EDITTEXT, COMBOBOX, LISTBOX, SCROLLBAR, ICON
//   name ICON "file.ico"
//   name TYPE "file"                  (a user type such as LWAVE: the file's bytes)
// Names are numbers (or number expressions) or texts; BEGIN/END may be { }.
// Memory options (PRELOAD, MOVEABLE, DISCARDABLE, ...) are accepted and have no
// effect. Style expressions combine names and numbers with |, + and -, and NOT x
// takes the bits of x away (also from a control's standard style). The script's
// bytes are taken as Windows-1252 text.
#pragma once

#include "diagnostics.h"
#include "kernel/resources/module_image.h"

#include <filesystem>
#include <vector>

namespace rc {

struct ScriptOptions {
    std::vector<std::filesystem::path> includeDirs;          // for #include and resource files
    std::vector<std::filesystem::path>* filesRead = nullptr; // when set, every file read
};

// Throws CompileError on the first fault.
std::vector<kernel::image::Resource> CompileScript(const std::filesystem::path& script,
                                                   const ScriptOptions& options);

} // namespace rc
