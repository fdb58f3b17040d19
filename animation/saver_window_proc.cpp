// SCREENSAVERPROC: binds the polygon model to the saver window's timer, palette, pens and
// line drawing, and to the bounce clips.
#include "animation/saver_window_proc.h"

#include "animation/bounce_clips.h"
#include "host/host.h"
#include "host/host_procedures.h" // SaverWindowDefaultProc, where every message goes on to
#include "settings/settings.h"

#define SAVER_TIMER_ID 200
#define SAVER_TIMER_PERIOD 25
#define PALETTE_SIZE 256
// Has to hold the 4 header bytes and 256 entries of 4 bytes, 1028 together, so it must grow if
// PALETTE_SIZE does.
#define PALETTE_BLOCK_BYTES 1032

// Pen is a plain uint16_t in the model, so a wider handle would lose its upper bits when stored
// there.
static_assert(sizeof(HPEN) == sizeof(((PolygonTrail*)0)->Pen), "a trail keeps a pen handle");

PolygonTrail PolygonTrails[POLYGON_COUNT];
BOOL SaverSeedGiven;
unsigned int SaverSeed;
SaverStartWatchProc SaverStartWatch;
SaverTickWatchProc SaverTickWatch;

static HPEN ErasePen;
static HPALETTE SaverPalette;
static BOOL TimerObtained;
static int16_t ClientRight;  // W: the right edge of the client area
static int16_t ClientBottom; // H: its bottom edge

static int DrawRandom(void) {
    return rand();
}

static COLORREF PenRGB(ColourTriple colour) {
    return RGB(colour.Red, colour.Green, colour.Blue);
}

static void ReadClientBounds(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    ClientRight = client.right;
    ClientBottom = client.bottom;
}

// A logical palette whose entry i stands for hardware palette index i.
static HPALETTE CreateSaverPalette(void) {
    HLOCAL block;
    LOGPALETTE* record;
    PALETTEENTRY* entries;
    HPALETTE palette = 0;
    int i;

    block = LocalAlloc(LMEM_FIXED, PALETTE_BLOCK_BYTES);
    if (!block) return 0;
    record = (LOGPALETTE*)LocalLock(block);
    if (record) {
        record->palVersion = 0x300;
        record->palNumEntries = PALETTE_SIZE;
        entries = record->palPalEntry;
        for (i = 0; i < PALETTE_SIZE; i++) {
            // With PC_EXPLICIT the low word of an entry is a hardware palette index: peRed is its
            // low byte and peGreen its high byte, so index 5 is stored as 5, 0.
            entries[i].peRed = (BYTE)i;
            entries[i].peGreen = 0;
            entries[i].peBlue = 0;
            entries[i].peFlags = PC_EXPLICIT;
        }
        palette = CreatePalette(record);
        LocalUnlock(block);
    }
    // The palette keeps its own copy of the entries.
    LocalFree(block);
    return palette;
}

// Later steps rest on earlier ones: the settings feed the trail resets, the client bounds and the
// seed feed the start positions, and the pens need the PenColour that StartPolygonTrails sets.
static void StartUp(HWND hwnd) {
    HDC dc;
    int polygon;

    LoadSaverStrings();
    LoadSaverSettings();

    LoadBounceClips();

    TimerObtained = SetTimer(hwnd, SAVER_TIMER_ID, SAVER_TIMER_PERIOD, NULL) != 0;

    SaverPalette = CreateSaverPalette();

    dc = GetDC(hwnd);
    SelectPalette(dc, SaverPalette, FALSE);
    RealizePalette(dc);
    ReleaseDC(hwnd, dc);

    ReadClientBounds(hwnd);

    if (SaverSeedGiven)
        srand(SaverSeed);
    else
        srand((unsigned int)(WORD)time(NULL));

    // The reset clears the whole trail, Pen included, so it must come before the pens are made or
    // their handles would be lost.
    for (polygon = 0; polygon < POLYGON_COUNT; polygon++)
        ResetPolygonTrail(&PolygonTrails[polygon], SaverSettings.LineCount[polygon],
                          SaverSettings.Colour[polygon], SaverSettings.ColourMode[polygon]);
    StartPolygonTrails(PolygonTrails, ClientRight, ClientBottom, DrawRandom);

    ErasePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    for (polygon = 0; polygon < POLYGON_COUNT; polygon++)
        PolygonTrails[polygon].Pen =
            CreatePen(PS_SOLID, 1, PenRGB(PolygonTrails[polygon].PenColour));

    if (SaverStartWatch) SaverStartWatch(PolygonTrails);
}

// A closed outline A, B, C, D, A; it may cross itself.
static void DrawOutline(HDC dc, const PolygonOutline* outline) {
    const int16_t* p = outline->Points;
    // LineTo leaves out the last pixel of a line; the next line starts on it, and the final one
    // ends on A, which the first has drawn.
    MoveTo(dc, p[0], p[1]);
    LineTo(dc, p[2], p[3]);
    LineTo(dc, p[4], p[5]);
    LineTo(dc, p[6], p[7]);
    LineTo(dc, p[0], p[1]);
}

static void PlayEdgeClip(int edge) {
    switch (edge) {
    case EdgeLeft:
        PlayBounceClip(BounceLeft);
        break;
    case EdgeRight:
        PlayBounceClip(BounceRight);
        break;
    case EdgeTop:
        PlayBounceClip(BounceTop);
        break;
    case EdgeBottom:
        PlayBounceClip(BounceBottom);
        break;
    }
}

// Calls the two phases itself instead of PolygonTick, so that painting and a fresh reading of the
// bounds come between them. Black goes on last and wins where an old outline crosses a new one.
static void Tick(HWND hwnd) {
    PolygonPaintList paint;
    EdgeHitList hits;
    HDC dc;
    HGDIOBJ originalPen = 0;
    BOOL originalKept = FALSE;
    HGDIOBJ previous;
    int i;

    dc = GetDC(hwnd);
    SelectPalette(dc, SaverPalette, FALSE);
    RealizePalette(dc);

    // Draw phase: the newest copy of each visible polygon, in its pen of this tick.
    PolygonDrawPhase(PolygonTrails, DrawRandom, &paint);
    for (i = 0; i < paint.DrawCount; i++) {
        const PolygonOutline* outline = &paint.Draw[i];
        PolygonTrail* trail = &PolygonTrails[outline->Polygon];
        if (outline->NewPen) {
            // The old pen is not selected into the DC at this point: the last tick put the
            // original pen back, and this loop has so far selected only other trails' pens.
            if (trail->Pen) DeleteObject(trail->Pen);
            trail->Pen = CreatePen(PS_SOLID, 1, PenRGB(outline->Colour));
        }
        previous = SelectObject(dc, trail->Pen);
        // Only the first selection hands back the DC's own pen; later ones return pens made here.
        // If every polygon is hidden, that first selection is the erase pen's below.
        if (!originalKept) {
            originalPen = previous;
            originalKept = TRUE;
        }
        DrawOutline(dc, outline);
    }

    // Erase phase: the oldest copy of each visible polygon, in black.
    previous = SelectObject(dc, ErasePen);
    if (!originalKept) {
        originalPen = previous;
        originalKept = TRUE;
    }
    for (i = 0; i < paint.EraseCount; i++)
        DrawOutline(dc, &paint.Erase[i]);

    SelectObject(dc, originalPen);
    ReleaseDC(hwnd, dc);

    // Motion and bounces, against the client area as it is now.
    ReadClientBounds(hwnd);
    PolygonMotionPhase(PolygonTrails, ClientRight, ClientBottom, DrawRandom, &hits);
    // A new clip cuts off the one before it, so when a tick has several hits the later ones in the
    // list prevail.
    if (SaverSettings.Sound)
        for (i = 0; i < hits.Count; i++)
            PlayEdgeClip(hits.Hits[i].Edge);

    if (SaverTickWatch) SaverTickWatch(PolygonTrails, &paint, &hits);
}

static void ClearSaverScreen(HWND hwnd, HDC dc) {
    RECT client;
    if (!SaverSettings.ClearScreen) return;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

// The timer goes first, so that no new ticks are generated for pens about to be deleted. Each
// handle is set to 0 once freed, so a second call finds nothing left to delete.
static void CleanUp(HWND hwnd) {
    int polygon;

    if (TimerObtained) KillTimer(hwnd, SAVER_TIMER_ID);
    TimerObtained = FALSE;
    for (polygon = 0; polygon < POLYGON_COUNT; polygon++) {
        if (PolygonTrails[polygon].Pen) DeleteObject(PolygonTrails[polygon].Pen);
        PolygonTrails[polygon].Pen = 0;
    }
    if (ErasePen) DeleteObject(ErasePen);
    ErasePen = 0;
    if (SaverPalette) DeleteObject(SaverPalette);
    SaverPalette = 0;
    ReleaseBounceClips();
}

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        StartUp(hwnd);
        break;
    case WM_DESTROY:
        CleanUp(hwnd);
        break;
    // Answered here without the default procedure, so with ClearScreen off this message paints
    // nothing and the trails run over what was there.
    case WM_ERASEBKGND:
        ClearSaverScreen(hwnd, (HDC)wParam);
        return 0;
    case WM_TIMER:
        Tick(hwnd);
        break;
    }
    return SaverWindowDefaultProc(hwnd, message, wParam, lParam);
}
