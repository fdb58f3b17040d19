// The module's compiled resources, as the platform's other parts see them.
//
// The resource compiler (tools/rc) turns resources/zandrin.rc and the module
// definition into a generated source file whose static initialiser calls
// RegisterModuleImage with the compiled image; LoadString, LoadIcon,
// FindResource and DialogBox read from it through the functions below.
#pragma once

#include "win16.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kernel {

// Called once by the generated resource file, before main.
void RegisterModuleImage(const uint8_t* image, size_t size);

struct DialogItemTemplate {
    int16_t id = 0;
    std::string className; // lower case: "button", "edit", "static", "scrollbar", "combobox", ...
    std::string text;      // Windows-1252; "&" marks the mnemonic
    uint32_t style = 0;    // full window style, WS_CHILD | WS_VISIBLE included
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, width = 0, height = 0; // dialog units
};

struct DialogTemplate {
    uint32_t style = 0; // WS_POPUP | WS_CAPTION | DS_MODALFRAME ...
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, width = 0, height = 0; // dialog units
    std::string caption;
    std::string fontName; // empty when the template names no font
    int16_t pointSize = 0;
    std::vector<DialogItemTemplate> items; // in template order
};

// A dialog template by name or by number (MAKEINTRESOURCE); nothing when missing.
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCSTR name);

// A 32 x 32 icon as 0x00RRGGBB pixels with a mask (true = opaque), or nothing.
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<bool> opaque;
};
std::optional<IconImage> LoadIconImage(HINSTANCE instance, LPCSTR name);

// Module identity from the module definition.
std::string ModuleName();        // "ZANDRIN"
std::string ModuleDescription(); // "SCRNSAVE :Zandorine"

} // namespace kernel
