// The platform's cost of one saver tick at 1920 x 1080: a DC, three new pens, 24 long
// lines, the DC released and the changes presented.
#include "testing/platform_reset.h"
#include "win16.h"

#include <benchmark/benchmark.h>

namespace {

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void BM_DrawTick(benchmark::State& state) {
    backend::headless::Options options;
    options.screenWidth = 1920;
    options.screenHeight = 1080;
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
            int o = (t * 7 + p * 100) % 900;
            MoveTo(dc, o, 0);
            LineTo(dc, 1919 - o, 1079);
            LineTo(dc, 1919, o);
            LineTo(dc, 0, 1079 - o);
            LineTo(dc, o, 0);
        }
        SelectObject(dc, erase);
        for (int p = 0; p < 3; ++p) {
            int o = ((t + 1000) * 7 + p * 100) % 900;
            MoveTo(dc, o, 0);
            LineTo(dc, 1919 - o, 1079);
            LineTo(dc, 1919, o);
            LineTo(dc, 0, 1079 - o);
            LineTo(dc, o, 0);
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
BENCHMARK(BM_DrawTick);

} // namespace

BENCHMARK_MAIN();
