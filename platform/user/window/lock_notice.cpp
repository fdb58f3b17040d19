// The line at the top of the screen that says the screen is not locked yet, shown while
// another program keeps the keyboard or the pointer from the saver (the backend says
// when, and in which words). It is drawn in the platform's own look, a raised grey bar
// with the dialog font, stands above every other window of the program and never takes
// the activation.
#include "user/controls/controls.h"
#include "user/internal.h"
#include "user/look/look.h"
#include "user/look/text_draw.h"

#include <string>

namespace user {

namespace {

const char kLockNoticeClass[] = "#LockNotice";
HWND gNotice = 0;
std::string gText;

LRESULT CALLBACK LockNoticeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT r;
        GetClientRect(hwnd, &r);
        look::Fill(dc, r, look::kButtonFace);
        look::RaisedEdge(dc, r, 2);
        HGDIOBJ before =
            controls::PrepareText(dc, look::DialogFont("MS Sans Serif", 8), look::kButtonText);
        DrawText(dc, gText.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, before);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_DESTROY:
        if (gNotice == hwnd) gNotice = 0;
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void ShowLockNotice(const std::string& text) {
    if (text.empty()) {
        if (gNotice && IsWindow(gNotice)) DestroyWindow(gNotice);
        gNotice = 0;
        return;
    }
    gText = text;
    if (gNotice && IsWindow(gNotice)) {
        InvalidateRect(gNotice, nullptr, TRUE);
        return;
    }
    controls::RegisterPlatformClass(kLockNoticeClass, LockNoticeProc, 0);
    const HWND focus = GetFocus();
    const HWND active = GetActiveWindow();
    gNotice = CreateWindowEx(WS_EX_TOPMOST, kLockNoticeClass, "", WS_POPUP, 0, 0,
                             GetSystemMetrics(SM_CXSCREEN), 28, 0, 0, 0, nullptr);
    if (!gNotice) return;
    ShowWindow(gNotice, SW_SHOWNOACTIVATE);
    if (IsWindow(active) && GetActiveWindow() != active) SetActiveWindow(active);
    if (IsWindow(focus) && GetFocus() != focus) SetFocus(focus);
    UpdateWindow(gNotice);
}

} // namespace user
