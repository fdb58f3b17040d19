// GDI objects (pens, brushes, fonts, palettes, icons) and their handle table.
#pragma once

#include "win16.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kernel {
struct IconImage;
}

namespace gdi {

class FontFace;

enum class Kind : uint8_t { None, Pen, Brush, Font, Palette, Icon };

struct Object {
    Kind kind = Kind::None;
    bool stock = false;
    int selected = 0;    // device contexts that hold it now
    int style = 0;       // pen: PS_SOLID or PS_NULL; brush: 1 = hollow
    COLORREF colour = 0; // pen and brush
    // Font: the face that renders it.
    std::shared_ptr<const FontFace> face;
    // Palette entries.
    std::shared_ptr<std::vector<PALETTEENTRY>> palette;
    // Icon image.
    std::shared_ptr<const kernel::IconImage> icon;
};

Object* Find(HGDIOBJ handle);
Object* Find(HGDIOBJ handle, Kind kind);
// A new object, 0 when the table is full.
HGDIOBJ Add(Object object);
// Stock object handle by index (WHITE_BRUSH .. DEFAULT_PALETTE); 0 for unknown indices.
HGDIOBJ Stock(int index);

// 0x00RRGGBB for the framebuffer from a colour as the program gives it (0x00BBGGRR, or
// a palette index with high byte 1, looked up in `palette`).
uint32_t DeviceColour(COLORREF colour, HPALETTE palette);

// Live objects per kind, for leak checks.
size_t LiveObjects(Kind kind);

} // namespace gdi
