// The decoded forms of the module's dialog templates and icons.
//
// Plain standard-library records, shared by the resource compiler (which
// writes them) and the kernel (which reads them back for the dialog manager
// and LoadIcon).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

struct DialogItemTemplate {
    int16_t id = 0;
    std::string className; // lower case: "button", "edit", "static", "scrollbar", "combobox", ...
    std::string text;      // Windows-1252; "&" marks the mnemonic
    uint32_t style = 0;    // full window style, WS_CHILD | WS_VISIBLE included
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, width = 0, height = 0; // dialog units; 0 x 0 for an icon sized by it
    bool operator==(const DialogItemTemplate&) const = default;
};

struct DialogTemplate {
    uint32_t style = 0; // WS_POPUP | WS_CAPTION | DS_MODALFRAME ...; DS_SETFONT with a font
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, width = 0, height = 0; // dialog units
    std::string caption;
    std::string fontName; // empty when the template names no font
    int16_t pointSize = 0;
    std::vector<DialogItemTemplate> items; // in template order
    bool operator==(const DialogTemplate&) const = default;
};

// An icon as 0x00RRGGBB pixels, row by row from the top, with a mask (true = opaque).
struct IconImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<bool> opaque;
    bool operator==(const IconImage&) const = default;
};

} // namespace kernel
