/*
 * Keeps GDI objects in a handle table, with a live count for each kind. The table's constructor
 * puts the stock objects in directly, while the Create functions go through Add, which also
 * counts. DeleteObject undoes both steps, so the counts cover just what was added through Add and
 * not yet deleted.
 */
#include "gdi/objects.h"

#include "gdi/dc.h"

#include <cassert>

namespace gdi {

ObjectTable::ObjectTable() {
    auto coloured = [&](Kind kind, int index, COLORREF colour, int style) {
        Object o;
        o.kind = kind;
        o.stock = true;
        o.colour = colour;
        o.style = style;
        stock[index] = objects.add(o);
    };
    auto brush = [&](int index, COLORREF colour, int style = 0) {
        coloured(Kind::Brush, index, colour, style);
    };
    auto pen = [&](int index, COLORREF colour, int style = PS_SOLID) {
        coloured(Kind::Pen, index, colour, style);
        // The table holds its own copy by now, so the colour has to be worked out on the stored
        // pen.
        LearnColour(*objects.get(stock[index]));
    };
    brush(WHITE_BRUSH, RGB(255, 255, 255));
    brush(LTGRAY_BRUSH, RGB(192, 192, 192));
    brush(GRAY_BRUSH, RGB(128, 128, 128));
    brush(DKGRAY_BRUSH, RGB(64, 64, 64));
    brush(BLACK_BRUSH, RGB(0, 0, 0));
    // Its colour equals that of BLACK_BRUSH; only style 1 tells the two apart.
    brush(NULL_BRUSH, 0, 1);
    pen(WHITE_PEN, RGB(255, 255, 255));
    pen(BLACK_PEN, RGB(0, 0, 0));
    pen(NULL_PEN, 0, PS_NULL);
    Object font;
    font.kind = Kind::Font;
    font.stock = true; // its face is loaded when text is first drawn or measured
    stock[SYSTEM_FONT] = objects.add(font);
    Object palette;
    palette.kind = Kind::Palette;
    palette.stock = true;
    palette.palette = std::make_shared<std::vector<PALETTEENTRY>>();
    // The static colours of a VGA system palette: black, the dark and light primaries,
    // greys, white.
    const uint8_t vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (auto& c : vga)
        palette.palette->push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    // This has to be the last stock object added, because the assertion below expects its handle
    // to be LastStockHandle.
    stock[DEFAULT_PALETTE] = objects.add(palette);
    // Stock objects are not counted as live objects of the program.
    assert(objects.live() == size_t(StockObjects) && stock[DEFAULT_PALETTE] == LastStockHandle);
}

// A colour with high byte 1, such as 0x01000003, names a palette entry and has no fixed RGB value,
// so rgb stays 0 and byPalette tells users of the pen to look it up. Other colours are converted
// once, here.
void LearnColour(Object& pen) {
    pen.byPalette = (pen.colour >> 24) == 1;
    pen.rgb = pen.byPalette ? 0 : DeviceColour(pen.colour, 0);
}

ObjectTable& MakeObjects() {
    static ObjectTable table;
    // The pointer is set only after the constructor has finished, which is why the constructor
    // works on its own members.
    objectTable = &table;
    return table;
}

HGDIOBJ Add(Object object) {
    Kind kind = object.kind;
    HGDIOBJ h = Objects().objects.add(std::move(object));
    // A zero handle means nothing was stored, so nothing is counted.
    if (h) ++Objects().liveByKind[size_t(kind)];
    return h;
}

size_t LiveObjects(Kind kind) {
    return Objects().liveByKind[size_t(kind)];
}

// A palette index (high byte 1): the entry's colour.
uint32_t PaletteColour(COLORREF colour, HPALETTE palette) {
    // With the default palette, 0x01000009 picks entry 9, {255, 0, 0}, and returns 0xFF0000. An
    // index past the end, or a handle that is no palette, gives black.
    const Object* p = Find(palette, Kind::Palette);
    unsigned index = colour & 0xFFFF;
    if (p && p->palette && index < p->palette->size()) {
        const PALETTEENTRY& e = (*p->palette)[index];
        return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
    }
    return 0;
}

} // namespace gdi

// ---- the C-style interface

using gdi::Kind;
using gdi::Object;

HGDIOBJ GetStockObject(int index) {
    return gdi::Stock(index);
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    (void)width; // every pen is drawn one pixel wide
    // Any other style, such as a dashed one, is drawn solid.
    if (style != PS_SOLID && style != PS_NULL) style = PS_SOLID;
    Object o;
    o.kind = Kind::Pen;
    o.style = style;
    o.colour = colour;
    gdi::LearnColour(o);
    return gdi::Add(std::move(o));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    Object o;
    o.kind = Kind::Brush;
    o.colour = colour;
    return gdi::Add(std::move(o));
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palVersion != 0x300) return 0;
    Object o;
    o.kind = Kind::Palette;
    // The entries are copied, so the caller may free its LOGPALETTE afterwards, but it must really
    // hold palNumEntries of them.
    o.palette = std::make_shared<std::vector<PALETTEENTRY>>(
        palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return gdi::Add(std::move(o));
}

BOOL DeleteObject(HGDIOBJ handle) {
    Object* o = gdi::Find(handle);
    // An object still selected is refused, so a program has to select another one in its place
    // before deleting it.
    if (!o || o->stock || o->kind == Kind::Icon || gdi::IsSelected(handle)) return FALSE;
    // Read before the removal, after which `o` must no longer be used.
    Kind kind = o->kind;
    gdi::Objects().objects.remove(handle);
    --gdi::Objects().liveByKind[size_t(kind)];
    return TRUE;
}
