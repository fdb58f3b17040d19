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

bool Holds(const DcState& s, HGDIOBJ object) {
    return s.pen == object || s.brush == object || s.font == object || s.palette == object;
}

// Line keys are never used twice, so a key that a sink still holds names no other colour
// and clip, whichever DC it came from.
uint64_t lastLineKey = 0;

// Inlined where a pen is selected: a tick selects a few.
[[gnu::always_inline]] inline void Learn(DcState& s, const Object* pen) {
    s.penDraws = pen && pen->style != PS_NULL;
    s.penKnown = pen && !pen->byPalette;
    s.penRgb = !s.penDraws ? 0 : s.penKnown ? pen->rgb : PaletteColour(pen->colour, s.palette);
}

[[gnu::always_inline]] inline void Rename(DeviceContext& dc) {
    DcState& s = dc.state;
    s.lineKey = dc.surface && s.penKnown && s.penDraws ? ++lastLineKey : NoLineKey;
}

} // namespace

LastDC lastDC;

HDC CreateDeviceContext(HWND hwnd, Surface* surface, int originX, int originY, const Rect& clip) {
    lastDC = LastDC{};
    DeviceContext* made = nullptr;
    const HDC handle = DCs().make([&](DeviceContext& dc) {
        dc.hwnd = hwnd;
        dc.surface = surface;
        dc.originX = originX;
        dc.originY = originY;
        DcState& s = dc.state;
        s.clip = clip;
        s.offsetX = originX;
        s.offsetY = originY;
        SetCurrent(s, 0, 0);
        // Stock objects only, which are not counted.
        s.pen = Stock(BLACK_PEN);
        s.brush = Stock(WHITE_BRUSH);
        s.font = Stock(SYSTEM_FONT);
        s.palette = Stock(DEFAULT_PALETTE);
        s.penKnown = true; // the black pen
        s.penDraws = true;
        s.penRgb = 0;
        Rename(dc);
        made = &dc;
    });
    // The program draws on it next. (Making it may have moved the others: none is kept.)
    if (handle) lastDC = LastDC{handle, made};
    return handle;
}

int DeleteDeviceContext(HDC handle) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return 0;
    if (dc->surface) dc->surface->driver().flush(); // what it drew goes out with its end
    lastDC = LastDC{};
    DCs().remove(handle);
    return 1;
}

void LearnPen(DcState& s, const Object* pen) {
    Learn(s, pen);
}

void RenameLines(DeviceContext& dc) {
    Rename(dc);
}

bool IsSelected(HGDIOBJ object) {
    bool held = false;
    DCs().forEach([&](uint16_t, DeviceContext& dc) {
        held = held || Holds(dc.state, object) ||
               std::any_of(dc.saved.begin(), dc.saved.end(),
                           [&](const DcState& saved) { return Holds(saved, object); });
    });
    return held;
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
            dc.state.lineKey = NoLineKey;
            for (DcState& saved : dc.saved)
                saved.lineKey = NoLineKey; // a restored state draws nothing either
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

namespace gdi {
namespace {

// What a DC holds is alive and of one kind per slot, so an object that is selected already
// is its own previous one: nothing changes.
inline bool SelectedAlready(const DcState& s, HGDIOBJ object) {
    return object && (object == s.pen || object == s.brush || object == s.font);
}

// A pen for the DC: its colour learnt at once, for the lines that follow.
inline HGDIOBJ SelectPen(DeviceContext& dc, HGDIOBJ pen, const Object& o) {
    DcState& s = dc.state;
    HGDIOBJ previous = std::exchange(s.pen, pen);
    const uint64_t key = s.lineKey;
    const uint32_t rgb = s.penRgb;
    Learn(s, &o);
    // The key names a colour, not a pen: another pen of the same colour keeps it, and its
    // lines join the run of the one before.
    if (key == NoLineKey || s.penRgb != rgb || !s.penKnown || !s.penDraws) Rename(dc);
    return previous;
}

inline HGDIOBJ Select(DeviceContext& dc, HGDIOBJ object, const Object& o) {
    DcState& s = dc.state;
    switch (o.kind) {
    case Kind::Pen:
        return SelectPen(dc, object, o);
    case Kind::Brush:
        return std::exchange(s.brush, object);
    case Kind::Font:
        return std::exchange(s.font, object);
    default:
        return 0; // palettes go through SelectPalette
    }
}

// Any DC, any object.
[[gnu::noinline]] HGDIOBJ SelectFound(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = FindDC(handle);
    if (!dc) return 0;
    if (SelectedAlready(dc->state, object)) return object;
    const Object* o = Find(object);
    return o ? Select(*dc, object, *o) : 0;
}

} // namespace
} // namespace gdi

// A DC does not count the objects it holds: deleting an object asks the live DCs instead
// (gdi::IsSelected), which is rare, while a tick selects a handful of pens. On the DC at
// hand, with a pen of an RGB colour, nothing is called.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = handle == gdi::lastDC.handle ? gdi::lastDC.dc : nullptr;
    if (!dc || !gdi::objectTable) return gdi::SelectFound(handle, object);
    if (gdi::SelectedAlready(dc->state, object)) return object;
    const Object* o = gdi::objectTable->objects.get(object);
    if (!o) return 0;
    if (o->byPalette) return gdi::SelectFound(handle, object);
    return gdi::Select(*dc, object, *o);
}

// A pen whose colour the DC keeps has an RGB colour, which no palette changes; a pen of
// a palette index is looked up at each line anyway.
HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL forceBackground) {
    (void)forceBackground;
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc || !gdi::Find(palette, Kind::Palette)) return 0;
    return std::exchange(dc->state.palette, palette);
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
    dc->saved.push_back(dc->state); // it holds its objects too, until restored or released
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return FALSE;
    int count = int(dc->saved.size());
    if (saved < 0) saved = count + 1 + saved; // -1: the most recent
    if (saved < 1 || saved > count) return FALSE;
    // The saved state comes back with its line key: the key names the colour and clip it
    // had then, which are the ones it has now.
    dc->state = dc->saved[saved - 1];
    dc->saved.resize(saved - 1);
    return TRUE;
}

DWORD SetViewportOrg(HDC handle, int x, int y) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return 0;
    gdi::DcState& s = dc->state;
    const DWORD previous = MAKELONG(s.viewportX, s.viewportY);
    s.viewportX = x;
    s.viewportY = y;
    s.offsetX = int64_t(dc->originX) + x;
    s.offsetY = int64_t(dc->originY) + y;
    gdi::SetCurrent(s, s.currentX, s.currentY); // the same point lies elsewhere on the device
    return previous;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = gdi::FindDC(handle);
    if (!dc) return 0;
    gdi::Rect r{dc->deviceX(left), dc->deviceY(top), dc->deviceX(right), dc->deviceY(bottom)};
    dc->state.clip = gdi::Intersect(dc->state.clip, r);
    gdi::RenameLines(*dc);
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
