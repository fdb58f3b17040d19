// GDI objects (pens, brushes, fonts, palettes, icons) and their handle table.
#pragma once

#include "kernel/handle_table.h"
#include "win16.h"

#include <array>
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
    int style = 0;       // pen: PS_SOLID or PS_NULL; brush: 1 = hollow
    COLORREF colour = 0; // pen and brush
    // A pen's device colour, worked out when it is made, unless `colour` names a palette
    // entry (which may change).
    bool byPalette = false;
    uint32_t rgb = 0;
    // Font: the face that renders it.
    std::shared_ptr<const FontFace> face;
    // Palette entries.
    std::shared_ptr<std::vector<PALETTEENTRY>> palette;
    // Icon image.
    std::shared_ptr<const kernel::IconImage> icon;
};

// The objects' table with the stock objects made first. Drawing looks objects up a few
// times a line, so the look-ups below are inline.
struct ObjectTable {
    kernel::HandleTable<Object> objects{kernel::HandleKind::GdiObject};
    std::array<HGDIOBJ, DEFAULT_PALETTE + 1> stock{};
    std::array<size_t, 6> liveByKind{};
    ObjectTable();
};
// Made at the first use; after that one load and a test.
ObjectTable& MakeObjects();
inline ObjectTable* objectTable = nullptr;
inline ObjectTable& Objects() {
    if (!objectTable) [[unlikely]]
        return MakeObjects();
    return *objectTable;
}

// The stock objects are made first, so they hold the lowest handles of their kind. Their
// counts of the DCs that hold them are never asked for (they are never deleted), so a DC
// does not keep them.
inline constexpr int StockObjects = 11; // six brushes, three pens, a font, a palette
inline constexpr HGDIOBJ LastStockHandle =
    kernel::RangeOf(kernel::HandleKind::GdiObject).first + StockObjects - 1;
inline bool IsStockHandle(HGDIOBJ handle) {
    return handle <= LastStockHandle; // below the range there are no objects at all
}

inline Object* Find(HGDIOBJ handle) {
    return Objects().objects.get(handle);
}
inline Object* Find(HGDIOBJ handle, Kind kind) {
    Object* o = Find(handle);
    return o && o->kind == kind ? o : nullptr;
}
// A new object, 0 when the table is full.
HGDIOBJ Add(Object object);
// Stock object handle by index (WHITE_BRUSH .. DEFAULT_PALETTE); 0 for unknown indices.
inline HGDIOBJ Stock(int index) {
    if (index < 0 || index > DEFAULT_PALETTE) return 0;
    return Objects().stock[index];
}

// 0x00RRGGBB for the framebuffer from a colour as the program gives it (0x00BBGGRR, or
// a palette index with high byte 1, looked up in `palette`).
uint32_t PaletteColour(COLORREF colour, HPALETTE palette);
inline uint32_t DeviceColour(COLORREF colour, HPALETTE palette) {
    if ((colour >> 24) == 1) return PaletteColour(colour, palette);
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Sets a pen's byPalette and rgb from its colour.
void LearnColour(Object& pen);

// Live objects per kind, for leak checks.
size_t LiveObjects(Kind kind);

} // namespace gdi
