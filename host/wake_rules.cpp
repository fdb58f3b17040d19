// SaverWindowDefaultProc: the default handling of the saver window, with the rules by which
// input ends the saver.
#include "host/host.h"
#include "host/host_procedures.h"

#include "password/password.h"

// Asks the password gate whether the saver may end, and closes the window when it may.
// WakeCheckActive keeps a second check from starting while the gate's prompt runs its own
// message loop, and stays set once the close is under way.
static LRESULT WakeCheck(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (WakeCheckActive) return 0;
    WakeCheckActive = TRUE;
    if (CheckSaverPassword(SaverWindow)) {
        // Only this tells the guard of a protected saver that the lock may end with the
        // saver; any other end of the saver starts it again.
        ReportSaverUnlocked();
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    WakeCheckActive = FALSE;
    SetFocus(hwnd);
    // Only a refused check that motion started records the origin anew.
    if (message == WM_MOUSEMOVE) MouseOriginSet = FALSE;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The first motion records where the cursor stands; later motion wakes once the cursor
// stands more than 3 pixels (the sum of the two distances) from there. The message's own
// coordinates are not used.
static LRESULT PointerMotionRule(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT cursor;
    int16_t dx;
    int16_t dy;

    if (!MouseOriginSet) {
        GetCursorPos(&MouseOrigin);
        MouseOriginSet = TRUE;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    GetCursorPos(&cursor);
    dx = (int16_t)(cursor.x - MouseOrigin.x);
    if (dx < 0) dx = (int16_t)-dx;
    dy = (int16_t)(cursor.y - MouseOrigin.y);
    if (dy < 0) dy = (int16_t)-dy;
    if ((int16_t)(dx + dy) <= 3) return DefWindowProc(hwnd, message, wParam, lParam);
    return WakeCheck(hwnd, message, wParam, lParam);
}

// Moves the cursor a little on a button press, so that the position changes at least once:
// one pixel right and then up, or left and up where the lower right corner clipped the
// first move in both directions.
static void CursorNudge(void) {
    POINT before;
    POINT after;
    int x;

    GetCursorPos(&before);
    SetCursorPos(before.x + 1, before.y + 1);
    GetCursorPos(&after);
    if (after.x != before.x + 1 && after.y != before.y + 1)
        x = before.x - 1;
    else
        x = before.x + 1;
    SetCursorPos(x, before.y - 1);
}

LRESULT SaverWindowDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        if (wParam == 0) return PointerMotionRule(hwnd, message, wParam, lParam);
        break;

    case WM_SETCURSOR:
        SetCursor(0);
        break;

    case WM_NCACTIVATE:
        // Keeps the activation while no wake check runs; the password prompt may take it.
        if (wParam == 0 && !WakeCheckActive) return 0;
        break;

    case WM_MOUSEMOVE:
        return PointerMotionRule(hwnd, message, wParam, lParam);

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return WakeCheck(hwnd, message, wParam, lParam);

    case WM_SYSCOMMAND:
        // Exact values: the low four bits are not masked off.
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
        break;

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        CursorNudge();
        return WakeCheck(hwnd, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
