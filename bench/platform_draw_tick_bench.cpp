// The platform's cost of one saver tick at 1920 x 1080: a DC, three new pens, 24 lines, the
// DC released and the changes presented. With long lines the pixels cost most; with lines
// of a few pixels the present of the changed tiles does. Where the display server draws the
// lines (as on X11; the headless backend records them) what is left is the platform's own
// path: DCs, pens, lines gathered into runs, the message loop's present.
#include "testing/platform_reset.h"
#include "win16.h"

#include <benchmark/benchmark.h>

namespace {

// A closed outline of four lines from the point (o, 0); `reach` 900 spans the screen.
void Outline(HDC dc, int o, int reach) {
    const int w = 1919 * reach / 900, h = 1079 * reach / 900, at = o * reach / 900;
    MoveTo(dc, at, 0);
    LineTo(dc, w - at, h);
    LineTo(dc, w, at);
    LineTo(dc, 0, h - at);
    LineTo(dc, at, 0);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// `reach`: how far the lines go, 0 .. 900 (the lines of a tick span up to 1920 x 1080 at
// 900).
void DrawTicks(benchmark::State& state, int reach, bool serverDrawn = false) {
    backend::headless::Options options;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
    options.serverDrawing = serverDrawn;
    platform_testing::ResetPlatform(options);
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "Bench";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, "Bench", "", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080,
                               0, 0, 1, nullptr);
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    HPEN pens[3] = {};
    HPEN erase = CreatePen(PS_SOLID, 1, 0);
    int t = 0;
    for (auto _ : state) {
        HDC dc = GetDC(hwnd);
        HGDIOBJ old = 0;
        for (int p = 0; p < 3; ++p) {
            if (pens[p]) DeleteObject(pens[p]);
            pens[p] = CreatePen(PS_SOLID, 1, RGB(t & 255, p * 80, 200));
            HGDIOBJ prev = SelectObject(dc, pens[p]);
            if (!old) old = prev;
            const int o = (t * 7 + p * 100) % 900;
            Outline(dc, o, reach);
        }
        SelectObject(dc, erase);
        for (int p = 0; p < 3; ++p) {
            const int o = ((t + 1000) * 7 + p * 100) % 900;
            Outline(dc, o, reach);
        }
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        PeekMessage(&msg, 0, 0, 0, PM_REMOVE); // presents
        ++t;
    }
    for (HPEN p : pens)
        DeleteObject(p);
    DeleteObject(erase);
    platform_testing::ResetPlatform();
}
void BM_DrawTick(benchmark::State& state) {
    DrawTicks(state, 900);
}
BENCHMARK(BM_DrawTick);

void BM_DrawTickShortLines(benchmark::State& state) {
    DrawTicks(state, 2);
}
BENCHMARK(BM_DrawTickShortLines);

// The backend keeps every line it is handed: a fixed count of ticks keeps that small.
void BM_DrawTickServerDrawn(benchmark::State& state) {
    DrawTicks(state, 900, true);
}
BENCHMARK(BM_DrawTickServerDrawn)->Iterations(20000);

} // namespace

BENCHMARK_MAIN();
