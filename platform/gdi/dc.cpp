#include "gdi/dc.h"

#include "gdi/font/font_face.h"
#include "gdi/objects.h"
#include "gdi/surface.h"
#include "gdi/window_dc.h"
#include "kernel/handle_table.h"

namespace gdi {

namespace {

kernel::HandleTable<DeviceContext>* dcTable = nullptr;

[[gnu::noinline]] kernel::HandleTable<DeviceContext>& MakeDCs() {
    static kernel::HandleTable<DeviceContext> table{kernel::HandleKind::DeviceContext};
    dcTable = &table;
    return table;
}

// Made at the first use; after that one load and a test.
inline kernel::HandleTable<DeviceContext>& DCs() {
    if (!dcTable) [[unlikely]]
        return MakeDCs();
    return *dcTable;
}

inline void Hold(HGDIOBJ handle, int delta) {
    if (IsStockHandle(handle)) return;
    if (Object* o = Find(handle)) o->selected += delta;
}

void HoldAll(const DcState& s, int delta) {
    Hold(s.pen, delta);
    Hold(s.brush, delta);
    Hold(s.font, delta);
    Hold(s.palette, delta);
}

} // namespace

LastDC lastDC;

HDC CreateDeviceContext(HWND hwnd, Surface* surface, int originX, int originY, const Rect& clip) {
    DeviceContext dc;
    dc.hwnd = hwnd;
    dc.surface = surface;
    dc.originX = originX;
    dc.originY = originY;
    dc.state.clip = clip;
    dc.state.pen = Stock(BLACK_PEN);
    dc.state.brush = Stock(WHITE_BRUSH);
    dc.state.font = Stock(SYSTEM_FONT);
    dc.state.palette = Stock(DEFAULT_PALETTE);
    // It holds stock objects only, which are not counted.
    lastDC = LastDC{};
    return DCs().add(std::move(dc));
}

int DeleteDeviceContext(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return 0;
    if (dc->surface) dc->surface->driver().flush(); // what it drew goes out with its end
    HoldAll(dc->state, -1);
    for (const DcState& saved : dc->saved)
        HoldAll(saved, -1);
    lastDC = LastDC{};
    DCs().remove(handle);
    return 1;
}

DeviceContext* FindStoredDC(HDC handle) {
    DeviceContext* dc = DCs().get(handle);
    if (dc) lastDC = LastDC{handle, dc};
    return dc;
}

const FontFace& SelectedFace(const DeviceContext& dc) {
    const Object* font = Find(dc.state.font, Kind::Font);
    if (font && font->face) return *font->face;
    return *FontFace::System();
}

void DetachSurface(Surface* surface) {
    DCs().forEach([&](uint16_t, DeviceContext& dc) {
        if (dc.surface == surface) {
            dc.surface = nullptr;
            dc.state.clip = Rect{};
        }
    });
}

size_t LiveDCs() {
    return DCs().live();
}

} // namespace gdi

using gdi::DeviceContext;
using gdi::Kind;
using gdi::Object;

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return 0;
    // What a DC holds is alive and of one kind per slot, so an object that is selected
    // already is its own previous one: nothing changes.
    const gdi::DcState& s = dc->state;
    if (object && (object == s.pen || object == s.brush || object == s.font)) return object;
    Object* o = gdi::Find(object);
    if (!o) return 0;
    HGDIOBJ* slot = nullptr;
    switch (o->kind) {
    case Kind::Pen:
        slot = &dc->state.pen;
        break;
    case Kind::Brush:
        slot = &dc->state.brush;
        break;
    case Kind::Font:
        slot = &dc->state.font;
        break;
    default:
        return 0; // palettes go through SelectPalette
    }
    HGDIOBJ previous = *slot;
    gdi::Hold(previous, -1);
    ++o->selected;
    *slot = object;
    if (o->kind == Kind::Pen) dc->state.penKnown = false;
    return previous;
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL forceBackground) {
    (void)forceBackground;
    DeviceContext* dc = gdi::FindDC(handle);
    Object* o = gdi::Find(palette, Kind::Palette);
    if (!dc || !o) return 0;
    HPALETTE previous = dc->state.palette;
    if (previous != palette) {
        gdi::Hold(previous, -1);
        ++o->selected;
        dc->state.palette = palette;
        dc->state.penKnown = false;
    }
    return previous;
}

UINT RealizePalette(HDC handle) {
    // A true-colour surface has no hardware palette to load: nothing changes.
    return gdi::FindDC(handle) ? 0 : UINT(0xFFFF);
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    return gdi::ExchangeState(handle, &gdi::DcState::textColour, colour);
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    return gdi::ExchangeState(handle, &gdi::DcState::backColour, colour);
}

int SetBkMode(HDC handle, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return gdi::ExchangeState(handle, &gdi::DcState::backMode, mode);
}

int SaveDC(HDC handle) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    gdi::HoldAll(dc->state, +1); // the saved state holds its objects too
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return FALSE;
    int count = int(dc->saved.size());
    if (saved < 0) saved = count + 1 + saved; // -1: the most recent
    if (saved < 1 || saved > count) return FALSE;
    gdi::HoldAll(dc->state, -1);
    dc->state = dc->saved[saved - 1];
    for (int i = saved; i < count; ++i)
        gdi::HoldAll(dc->saved[i], -1);
    dc->saved.resize(saved - 1);
    return TRUE;
}

DWORD SetViewportOrg(HDC handle, int x, int y) {
    return gdi::ExchangePoint(handle, &gdi::DcState::viewportX, &gdi::DcState::viewportY, x, y);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return 0;
    gdi::Rect r{dc->deviceX(left), dc->deviceY(top), dc->deviceX(right), dc->deviceY(bottom)};
    dc->state.clip = gdi::Intersect(dc->state.clip, r);
    return dc->state.clip.empty() ? 1 /* NULLREGION */ : 2 /* SIMPLEREGION */;
}

int GetDeviceCaps(HDC handle, int index) {
    (void)handle;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}
